#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/disk_files.h"

std::string NormaliseSeparators(const char* szPath)
{
    std::string out;
    for (const char* p = szPath; *p; ++p) {
        char c = *p == '\\' ? '/' : *p;
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out.push_back(c);
    }
    return out;
}

namespace {

bool PathExists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Finds a directory entry of dir whose name equals name but for letter case.
bool FindCaseInsensitive(const std::string& dir, const std::string& name, std::string* pFound)
{
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return false;
    bool bFound = false;
    while (struct dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            *pFound = e->d_name;
            bFound = true;
            break;
        }
    }
    closedir(d);
    return bFound;
}

bool SyncDirectoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    bool bOk = fsync(fd) == 0;
    close(fd);
    return bOk;
}

}  // namespace

std::string MapPath(const char* szPath)
{
    if (!szPath)
        return std::string();
    std::string path = NormaliseSeparators(szPath);
    if (path.empty() || PathExists(path))
        return path;
    // Walk the components, correcting the case of each missing one.
    std::string out;
    size_t start = 0;
    if (path[0] == '/') {
        out = "/";
        start = 1;
    }
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        std::string candidate = out.empty() ? part : (out.back() == '/' ? out + part : out + "/" + part);
        if (!part.empty() && !PathExists(candidate)) {
            std::string found;
            std::string dir = out.empty() ? "." : out;
            if (FindCaseInsensitive(dir, part, &found))
                candidate = out.empty() ? found : (out.back() == '/' ? out + found : out + "/" + found);
            else {
                // Nothing matches: keep the rest as given (a file about to be made).
                if (slash != std::string::npos)
                    candidate += path.substr(slash);
                return candidate;
            }
        }
        out = candidate;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return out;
}

FILE* OpenGameFile(const char* szPath, const char* szMode)
{
    if (!szPath)
        return nullptr;
    return fopen(MapPath(szPath).c_str(), szMode);
}

bool ReadWholeDiskFile(const char* szPath, std::vector<uint8_t>* pData)
{
    FILE* f = OpenGameFile(szPath, "rb");
    if (!f)
        return false;
    pData->clear();
    // Read at the size the file has, in one piece; a file that grows while
    // it is read goes on in chunks.
    struct stat st;
    size_t nExpected = fstat(fileno(f), &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    pData->resize(nExpected);
    size_t nHave = nExpected > 0 ? fread(pData->data(), 1, nExpected, f) : 0;
    pData->resize(nHave);
    if (nHave == nExpected) {
        uint8_t chunk[65536];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
            pData->insert(pData->end(), chunk, chunk + n);
    }
    bool bOk = !ferror(f);
    fclose(f);
    return bOk;
}

long long GetFileSize(const char* szPath)
{
    struct stat st;
    if (!szPath || stat(MapPath(szPath).c_str(), &st) != 0)
        return -1;
    return static_cast<long long>(st.st_size);
}

int MakeDirectory(const char* szPath)
{
    if (!szPath)
        return -1;
    std::string path = MapPath(szPath);
    if (mkdir(path.c_str(), 0775) == 0) {
        // The new entry is written in the parent folder: flush that, so a
        // power cut right after the first game cannot lose the folder with
        // the record file in it. A failed flush still leaves the folder.
        std::string entry = path;
        while (entry.size() > 1 && entry.back() == '/')
            entry.pop_back();
        SyncDirectoryOf(entry);
        return 0;
    }
    if (errno == EEXIST) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return 0;
    }
    return -1;
}

std::string MapPathFromRoot(const char* szPath)
{
    std::string path = MapPath(szPath);
    if (path.empty() || path[0] == '/')
        return path;
    char szFolder[4096];
    if (!getcwd(szFolder, sizeof szFolder))
        return std::string();
    return std::string(szFolder) + "/" + path;
}

bool FileExists(const char* szPath)
{
    return szPath && PathExists(MapPath(szPath));
}

bool ListDirectory(const char* szPath, std::vector<std::string>* pNames)
{
    if (!szPath)
        return false;
    std::string path = MapPath(szPath);
    DIR* d = opendir(path.empty() ? "." : path.c_str());
    if (!d)
        return false;
    pNames->clear();
    while (struct dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
            pNames->push_back(e->d_name);
    }
    closedir(d);
    std::sort(pNames->begin(), pNames->end());
    return true;
}

bool RemoveFile(const char* szPath)
{
    return szPath && unlink(MapPath(szPath).c_str()) == 0;
}

bool RenameFile(const char* szFrom, const char* szTo)
{
    return szFrom && szTo && rename(MapPath(szFrom).c_str(), MapPath(szTo).c_str()) == 0;
}

bool MakeFileWritable(const char* szPath)
{
    if (!szPath)
        return false;
    std::string path = MapPath(szPath);
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false;
    return chmod(path.c_str(), st.st_mode | S_IWUSR) == 0;
}

PathKind FindPathKind(const char* szPath)
{
    struct stat st;
    if (!szPath || stat(MapPath(szPath).c_str(), &st) != 0)
        return PATH_MISSING;
    return S_ISREG(st.st_mode) ? PATH_REGULAR_FILE : PATH_OTHER;
}

FILE* OpenRegularFile(const char* szPath, PathKind* pKind, long long* pSize)
{
    *pKind = PATH_MISSING;
    *pSize = 0;
    if (!szPath)
        return nullptr;
    // Non-blocking, so that a FIFO opens at once and can be turned away.
    int fd = open(MapPath(szPath).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Something is there that cannot be opened: a file this user may
        // not read (or a link to one, or to where it may not look).
        if (errno == ENOENT || errno == ENOTDIR)
            *pKind = PATH_MISSING;
        else
            *pKind = FindPathKind(szPath) == PATH_OTHER ? PATH_OTHER : PATH_REGULAR_FILE;
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *pKind = PATH_OTHER;
        close(fd);
        return nullptr;
    }
    *pKind = PATH_REGULAR_FILE;
    *pSize = static_cast<long long>(st.st_size);
    int nFlags = fcntl(fd, F_GETFL);
    FILE* f = nFlags >= 0 && fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK) == 0 ? fdopen(fd, "rb") : nullptr;
    if (!f)
        close(fd);
    return f;
}

bool ReplaceDiskFileAtomically(const char* szPath, const void* pData, size_t nSize, unsigned nMode,
                               std::string* pszProblem)
{
    if (!szPath)
        return false;
    std::string path = MapPath(szPath);
    std::string temp = path + ".new";
    // A fresh temporary every time, never through a link left in its place.
    unlink(temp.c_str());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(nMode));
    if (fd < 0) {
        if (pszProblem)
            *pszProblem = std::string("cannot make ") + temp + ": " + strerror(errno);
        return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    size_t nLeft = nSize;
    std::string szFailed;  // the first step that failed, and why
    auto NoteFailure = [&](const std::string& szStep) {
        if (szFailed.empty())
            szFailed = szStep + ": " + strerror(errno);
    };
    while (nLeft > 0) {
        ssize_t n = write(fd, p, nLeft);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            NoteFailure("cannot write " + temp);
            break;
        }
        p += n;
        nLeft -= static_cast<size_t>(n);
    }
    if (szFailed.empty() && fsync(fd) != 0)
        NoteFailure("cannot flush " + temp);
    if (close(fd) != 0)
        NoteFailure("cannot close " + temp);
    if (szFailed.empty() && rename(temp.c_str(), path.c_str()) != 0)
        NoteFailure("cannot put the new file in place of " + path);
    if (!szFailed.empty()) {
        unlink(temp.c_str());
        if (pszProblem)
            *pszProblem = szFailed;
        return false;
    }
    SyncDirectoryOf(path);
    return true;
}
