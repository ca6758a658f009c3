#include "tools/questions/question_length_bias.h"

#include "core/windows_1252.h"
#include "questions/question_files.h"

const char CHECK_LENGTH_BIAS[] = "length-bias";

namespace {

// Characters on the screen: one byte each in the screens' character set.
size_t CountShownCharacters(const std::string& szUtf8)
{
    std::string sz1252;
    if (ConvertUtf8To1252(szUtf8, &sz1252, nullptr) == TEXT_OK)
        return sz1252.size();
    size_t n = 0;
    for (unsigned char c : szUtf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

double Share(size_t nPart, size_t nWhole)
{
    return nWhole ? static_cast<double>(nPart) / static_cast<double>(nWhole) : 0.0;
}

bool LeansTooFar(const LengthBias& row)
{
    return row.nUniqueLongest >= LENGTH_BIAS_LEAST_QUESTIONS &&
           Share(row.nCorrectLongest, row.nUniqueLongest) > row.fChance + LENGTH_BIAS_ALLOWANCE;
}

}  // namespace

std::vector<LengthBias> MeasureLengthBias(const std::vector<SourceFile>& files)
{
    std::vector<LengthBias> rows;
    LengthBias all{"all", 0, 0, 0, 0.0};
    double fChanceSum = 0.0;
    for (const SourceFile& file : files) {
        if (!file.bPresent)
            continue;
        LengthBias row{file.szPath, 0, 0, 0, 0.0};
        // Difficulty 3 shows the correct answer and the first two wrong ones.
        size_t nShown = static_cast<size_t>(file.bDifficulty == 3 ? 3 : GetAnswersPerQuestion(file.bDifficulty));
        for (const SourceLine& line : file.lines) {
            ++row.nQuestions;
            if (line.fields.size() < nShown + 1)
                continue;  // reported as a problem already
            size_t nLongest = 0, nAt = 0, nTied = 0;
            for (size_t a = 1; a <= nShown; ++a) {
                size_t n = CountShownCharacters(line.fields[a]);
                if (n > nLongest) {
                    nLongest = n;
                    nAt = a;
                    nTied = 1;
                } else if (n == nLongest) {
                    ++nTied;
                }
            }
            if (nTied != 1)
                continue;
            ++row.nUniqueLongest;
            row.nCorrectLongest += nAt == 1;
        }
        row.fChance = 1.0 / static_cast<double>(nShown);
        all.nQuestions += row.nQuestions;
        all.nUniqueLongest += row.nUniqueLongest;
        all.nCorrectLongest += row.nCorrectLongest;
        fChanceSum += row.fChance * static_cast<double>(row.nUniqueLongest);
        rows.push_back(row);
    }
    all.fChance = all.nUniqueLongest ? fChanceSum / static_cast<double>(all.nUniqueLongest) : 0.0;
    rows.push_back(all);
    return rows;
}

void PrintLengthBias(const std::vector<LengthBias>& rows, FILE* f)
{
    fprintf(f, "length bias: how often the uniquely longest answer shown is the correct one\n");
    fprintf(f, "  %-44s %9s %9s %8s %7s %7s\n", "file", "questions", "longest", "correct", "share", "chance");
    for (const LengthBias& row : rows) {
        fprintf(f, "  %-44s %9zu %9zu %8zu %6.1f%% %6.1f%%%s\n", row.szPath.c_str(), row.nQuestions, row.nUniqueLongest,
                row.nCorrectLongest, 100.0 * Share(row.nCorrectLongest, row.nUniqueLongest), 100.0 * row.fChance,
                LeansTooFar(row) ? "  leans" : "");
    }
}

void WarnAboutLengthBias(const std::vector<LengthBias>& rows, std::vector<std::string>* pWarnings)
{
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        const LengthBias& row = rows[i];
        if (!LeansTooFar(row))
            continue;
        char sz[200];
        snprintf(sz, sizeof sz,
                 ": warning: the correct answer is the uniquely longest shown in %.1f%% of the %zu questions that have "
                 "one, against %.1f%% by chance (%s)",
                 100.0 * Share(row.nCorrectLongest, row.nUniqueLongest), row.nUniqueLongest, 100.0 * row.fChance,
                 CHECK_LENGTH_BIAS);
        pWarnings->push_back(row.szPath + sz);
    }
}
