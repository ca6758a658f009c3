#!/usr/bin/python3
"""Writes the game's picture table out of manifest.json: the images' ids,
paths, sizes, frame counts and handles, in start-up order, and the table
pictures' numbers, paths, formats and sizes. The program names pictures only
by these ids, so a path is written nowhere but in the manifest.

usage: picture_table.py MANIFEST_JSON OUT_DIR
  writes OUT_DIR/picture_table.h and OUT_DIR/picture_table.cpp
"""
import json
import os
import sys

HEAD = '// Written by assets/pictures/picture_table.py from assets/pictures/manifest.json;\n' \
       '// edit the manifest, not this file.\n'


def handle_name(entry):
    """The image's global handle: img and the file's stem without its
    dashes and underscores ("Menu-Button.tga" is imgMenuButton)."""
    stem = os.path.splitext(os.path.basename(entry['file']))[0]
    return 'img' + stem.replace('-', '').replace('_', '')


def c_string(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def table_format(entry):
    return {'bmp': 'TABLE_FORMAT_BMP', 'pcx': 'TABLE_FORMAT_PCX'}[entry['format']]


def split(manifest):
    images = sorted((e for e in manifest if e['kind'] == 'image'), key=lambda e: e['list'])
    if [e['list'] for e in images] != list(range(1, len(images) + 1)):
        raise SystemExit('manifest: the images\' list numbers are not 1 to %d' % len(images))
    tables = []
    for e in manifest:
        if e['kind'] != 'table':
            continue
        if len(e['ids']) != len(e['names']):
            raise SystemExit('manifest: %s has %d ids and %d names' % (e['file'], len(e['ids']), len(e['names'])))
        tables += [(number, name, e) for number, name in zip(e['ids'], e['names'])]
    tables.sort(key=lambda t: t[0])
    if [t[0] for t in tables] != list(range(1, len(tables) + 1)):
        raise SystemExit('manifest: the table picture numbers are not 1 to %d' % len(tables))
    names = [e['id'] for e in images] + [t[1] for t in tables]
    if len(set(names)) != len(names):
        raise SystemExit('manifest: an id is given twice')
    return images, tables


def header(images, tables):
    out = [HEAD, '#pragma once\n#include <cstdint>\n\nstruct ImageSurface;\n\n']
    out.append('// The images, in the order the start-up loads them.\nenum ImageId : int32_t\n{\n')
    out += ['    %s,\n' % e['id'] for e in images]
    out.append('    IMAGE_COUNT\n};\n\n')
    out.append('// The table pictures by number.\nenum TablePictureId : int32_t\n{\n')
    out += ['    %s = %d,\n' % (name, number) for number, name, _ in tables]
    out.append('};\ninline constexpr int32_t TABLE_PICTURE_COUNT = %d;\n\n' % len(tables))
    out.append('// Each image\'s global handle, null until loaded or when the load failed.\n')
    out += ['extern ImageSurface* %s;\n' % handle_name(e) for e in images]
    out.append('''
struct ImagePicture
{
    const char* szPath;
    int32_t lWidth;   // the whole sheet
    int32_t lHeight;  // all frames
    int32_t lFrames;
    ImageSurface** ppHandle;
};
extern const ImagePicture ImagePictures[IMAGE_COUNT];

struct TablePicture
{
    int32_t lId;
    const char* szPath;
    int nFormat;  // TABLE_FORMAT_BMP or TABLE_FORMAT_PCX
    int32_t lWidth;
    int32_t lHeight;
    int32_t lFrames;
};
// Entry i holds number i + 1.
extern const TablePicture TablePictures[TABLE_PICTURE_COUNT];
''')
    return ''.join(out)


def source(images, tables):
    out = [HEAD, '#include "presentation/picture_table.h"\n\n#include "presentation/table_picture_files.h"\n\n']
    out += ['ImageSurface* %s = nullptr;\n' % handle_name(e) for e in images]
    out.append('\nconst ImagePicture ImagePictures[IMAGE_COUNT] = {\n')
    out += ['    {%s, %d, %d, %d, &%s},\n' % (c_string(e['name']), e['width'], e['height'], e['frames'],
                                               handle_name(e)) for e in images]
    out.append('};\n\nconst TablePicture TablePictures[TABLE_PICTURE_COUNT] = {\n')
    out += ['    {%s, %s, %s, %d, %d, %d},\n' % (name, c_string(e['name']), table_format(e), e['width'], e['height'],
                                                  e['frames']) for _, name, e in tables]
    out.append('};\n')
    return ''.join(out)


def write(path, text):
    with open(path, 'w') as f:
        f.write(text)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    with open(sys.argv[1]) as f:
        images, tables = split(json.load(f))
    os.makedirs(sys.argv[2], exist_ok=True)
    write(os.path.join(sys.argv[2], 'picture_table.h'), header(images, tables))
    write(os.path.join(sys.argv[2], 'picture_table.cpp'), source(images, tables))


if __name__ == '__main__':
    main()
