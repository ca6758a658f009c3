#include "tools/questions/question_tool.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/windows_1252.h"
#include "platform/files.h"
#include "questions/kbq_file.h"
#include "questions/question_files.h"
#include "tools/questions/question_length_bias.h"
#include "tools/questions/question_lint.h"
#include "tools/questions/question_sources.h"

namespace {

const char* const HELP_TEXT =
    "usage: questions COMMAND ...\n"
    "  build SRC_DIR OUT_DIR  compile the sources into the forty files OUT_DIR/<d>/<category>.kbq\n"
    "  lint SRC_DIR           report every problem of the sources, writing nothing\n"
    "  dump FILE              print a .kbq file back as source lines\n"
    "\n"
    "Sources: SRC_DIR/<difficulty 0-4>/<category>.txt, the categories being\n"
    "  artAndLiterature showbiz peopleAndPlaces foodAndDrink popMusic\n"
    "  scienceAndNature sport generalKnowledge\n"
    "UTF-8 text, one question per line, fields separated by one TAB:\n"
    "  question<TAB>correct answer<TAB>wrong answer<TAB>wrong answer\n"
    "for difficulties 0 to 2; difficulties 3 and 4 have a third wrong answer\n"
    "(difficulty 3 shows only the first two). Lines starting with # are\n"
    "comments; blank lines are ignored. Every character must exist in\n"
    "Windows-1252; a question is at most 199 bytes and an answer at most 99\n"
    "after conversion. No spaces at the start or end of a field, nor two in a\n"
    "row; no answer twice in a question; no question twice in the bank.\n"
    "Lint also warns, without failing, of an answer's word, stem or nickname in\n"
    "its own question (answer-in-question); of a question whose text holds the\n"
    "answer of another on the same subject, or whose wrong answer is the subject\n"
    "of another whose answer it holds (answered-elsewhere). A warning judged\n"
    "harmless is marked with a last field \"#ok CHECK: why\". It prints how often\n"
    "the uniquely longest answer shown is the correct one, by file, and warns of\n"
    "a file more than 2 points above chance (length-bias).\n"
    "Problems are reported as file:line: message. Exit code 0 when done, 1 when\n"
    "problems were found, 2 for a wrong command line.\n";

void PrintProblems(const std::vector<std::string>& problems, FILE* fileErr)
{
    for (const std::string& sz : problems)
        fprintf(fileErr, "%s\n", sz.c_str());
}

// Makes a folder and every missing one above it.
bool MakeDirectories(const std::string& szPath)
{
    for (size_t nSlash = szPath.find('/', 1); nSlash != std::string::npos; nSlash = szPath.find('/', nSlash + 1))
        MakeDirectory(szPath.substr(0, nSlash).c_str());
    return MakeDirectory(szPath.c_str()) == 0;
}

int RunLint(const std::string& szDir, FILE* fileOut, FILE* fileErr)
{
    std::vector<SourceFile> files;
    std::vector<std::string> problems, warnings;
    ReadSourceTree(szDir, &files, &problems);
    size_t nQuestions = 0;
    LintSourceFiles(files, &problems, &warnings, &nQuestions);
    size_t nFiles = 0;
    for (const SourceFile& file : files)
        nFiles += file.bPresent ? 1 : 0;
    std::vector<LengthBias> lengthBias = MeasureLengthBias(files);
    WarnAboutLengthBias(lengthBias, &warnings);
    if (nFiles > 0)
        PrintLengthBias(lengthBias, fileOut);
    // Warnings are for a reader to judge; only problems fail.
    PrintProblems(warnings, fileErr);
    std::string szWarnings =
        warnings.empty() ? "" : ", " + std::to_string(warnings.size()) + " warning" + (warnings.size() == 1 ? "" : "s");
    if (!problems.empty()) {
        PrintProblems(problems, fileErr);
        fprintf(fileErr, "questions lint: %zu problem%s%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s",
                szWarnings.c_str(), szDir.c_str());
        return 1;
    }
    fprintf(fileOut, "questions lint: %zu questions in %zu files, no problems%s\n", nQuestions, nFiles,
            szWarnings.c_str());
    return 0;
}

int RunBuild(const std::string& szDir, const std::string& szOut, FILE* fileOut, FILE* fileErr)
{
    std::vector<SourceFile> files;
    std::vector<std::string> problems;
    if (!ReadSourceTree(szDir, &files, &problems)) {
        PrintProblems(problems, fileErr);
        return 1;
    }
    problems.clear();  // stray files are lint's business; the build writes what it can
    // Everything is compiled before anything is written, so that a bad
    // source leaves the previous files in place.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> outputs;
    std::vector<std::string> missing;
    size_t nQuestions = 0;
    for (const SourceFile& file : files) {
        if (!file.bPresent) {
            missing.push_back(file.szName);
            continue;
        }
        KbqFile kbq;
        kbq.nAnswers = GetAnswersPerQuestion(file.bDifficulty);
        for (const SourceLine& line : file.lines) {
            KbqQuestion question;
            if (ConvertSourceLine(file, line, &question, &problems))
                kbq.listQuestions.push_back(question);
        }
        if (file.lines.empty())
            problems.push_back(file.szPath + ": no questions");
        std::vector<uint8_t> image;
        if (problems.empty() && EncodeKbqFile(kbq, &image) == KBQ_OK) {
            nQuestions += kbq.listQuestions.size();
            outputs.emplace_back(std::to_string(file.bDifficulty) + "/" + GetCategoryFileStem(file.bCategory) + ".kbq",
                                 std::move(image));
        }
    }
    if (!problems.empty()) {
        PrintProblems(problems, fileErr);
        fprintf(fileErr, "questions build: %zu problem%s; nothing written\n", problems.size(),
                problems.size() == 1 ? "" : "s");
        return 1;
    }
    for (uint8_t d = 0; d < QUESTION_DIFFICULTIES; ++d) {
        std::string szFolder = szOut + "/" + std::to_string(d);
        if (!MakeDirectories(szFolder)) {
            fprintf(fileErr, "questions build: cannot make the folder %s\n", szFolder.c_str());
            return 1;
        }
    }
    for (const auto& [szName, image] : outputs) {
        std::string szPath = szOut + "/" + szName;
        if (!ReplaceFileAtomically(szPath.c_str(), image.data(), image.size())) {
            fprintf(fileErr, "questions build: cannot write %s\n", szPath.c_str());
            return 1;
        }
    }
    fprintf(fileOut, "questions build: %zu questions in %zu files written to %s\n", nQuestions, outputs.size(),
            szOut.c_str());
    if (!missing.empty()) {
        fprintf(fileOut, "questions build: no source yet for %zu files, not written:", missing.size());
        for (const std::string& sz : missing)
            fprintf(fileOut, " %s", sz.c_str());
        fprintf(fileOut, "\n");
    }
    return 0;
}

int RunDump(const std::string& szPath, FILE* fileOut, FILE* fileErr)
{
    std::vector<uint8_t> data;
    if (!ReadWholeFile(szPath.c_str(), &data)) {
        fprintf(fileErr, "%s: cannot read the file\n", szPath.c_str());
        return 1;
    }
    KbqFile kbq;
    KbqError e = ReadKbqFile(data.data(), data.size(), &kbq);
    if (e != KBQ_OK) {
        fprintf(fileErr, "%s: %s\n", szPath.c_str(), DescribeKbqError(e));
        return 1;
    }
    fprintf(fileOut, "# %s: %zu questions, %d answers each, correct answer first\n", szPath.c_str(),
            kbq.listQuestions.size(), kbq.nAnswers);
    for (const KbqQuestion& q : kbq.listQuestions) {
        std::string szLine = Convert1252ToUtf8(q.szQuestion);
        for (int a = 0; a < kbq.nAnswers; ++a) {
            szLine += '\t';
            szLine += Convert1252ToUtf8(q.szAnswer[a]);
        }
        fprintf(fileOut, "%s\n", szLine.c_str());
    }
    return 0;
}

}  // namespace

int RunQuestionTool(int argc, const char* const* argv, FILE* fileOut, FILE* fileErr)
{
    std::string szCommand = argc > 1 ? argv[1] : "";
    if (szCommand == "--help" || szCommand == "-h" || szCommand == "help") {
        fputs(HELP_TEXT, fileOut);
        return 0;
    }
    if (szCommand == "build" && argc == 4)
        return RunBuild(argv[2], argv[3], fileOut, fileErr);
    if (szCommand == "lint" && argc == 3)
        return RunLint(argv[2], fileOut, fileErr);
    if (szCommand == "dump" && argc == 3)
        return RunDump(argv[2], fileOut, fileErr);
    fputs(HELP_TEXT, fileErr);
    return 2;
}
