#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "questions/kbq_library.h"
#include "tests/questions/question_fixture.h"
#include "tests/support/temp_directory.h"
#include "tools/questions/question_tool.h"

namespace {

struct ToolRun
{
    int nCode;
    std::string szOut;
    std::string szErr;
};

std::string ReadBack(FILE* f)
{
    std::string sz;
    rewind(f);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        sz.append(buf, n);
    fclose(f);
    return sz;
}

ToolRun RunTool(std::vector<const char*> args)
{
    args.insert(args.begin(), "questions");
    FILE* fileOut = tmpfile();
    FILE* fileErr = tmpfile();
    int nCode = RunQuestionTool(static_cast<int>(args.size()), args.data(), fileOut, fileErr);
    return {nCode, ReadBack(fileOut), ReadBack(fileErr)};
}

class QuestionToolTest : public ::testing::Test
{
protected:
    TempDirectory dir;  // the working directory while the test runs

    void SetUp() override { SeedQuestionDealing(3); }
};

const char* const SPORT_SOURCE = "\xEF\xBB\xBF# Sport, difficulty 0\r\n"
                                 "\r\n"
                                 "How many players in a rugby union side?\tFifteen\tThirteen\tEleven\r\n"
                                 "   \r\n"
                                 "What did a Wimbledon ticket cost in \xC3\xA9t\xC3\xA9 \xE2\x80\x9C"
                                 "1977\xE2\x80\x9D?\t\xC2\xA3"
                                 "5\t\xE2\x82\xAC"
                                 "5\t50p\n";

}  // namespace

TEST_F(QuestionToolTest, SourceCompilesToFilesTheLibraryDealsAndDumpPrintsBack)
{
    WriteText("src/0/sport.txt", SPORT_SOURCE);
    WriteText("src/4/popMusic.txt", "Who sang it?\tRight\tWrong one\tWrong two\tWrong three\n");
    WriteText("src/CMakeLists.txt", "not a question file\n");

    ToolRun lint = RunTool({"lint", "src"});
    EXPECT_EQ(lint.nCode, 0) << lint.szErr;
    EXPECT_NE(lint.szOut.find("3 questions in 2 files, no problems"), std::string::npos) << lint.szOut;

    ToolRun build = RunTool({"build", "src", "out/Questions"});
    ASSERT_EQ(build.nCode, 0) << build.szErr;
    EXPECT_NE(build.szOut.find("38 files"), std::string::npos) << build.szOut;  // those without a source

    char szQ[200], szA[4][100];
    std::set<std::string> seen;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(KBExtractQuestion("out/Questions/0/sport.kbq", szQ, szA[0], szA[1], szA[2]), 0);
        seen.insert(szQ);
        if (szA[0][0] == '\xA3') {
            EXPECT_STREQ(szQ, "What did a Wimbledon ticket cost in \xE9t\xE9 \x93"
                              "1977\x94?");
            EXPECT_STREQ(szA[0], "\xA3"
                                 "5");
            EXPECT_STREQ(szA[1], "\x80"
                                 "5");
        } else {
            EXPECT_STREQ(szA[0], "Fifteen");
        }
    }
    EXPECT_EQ(seen.size(), 2u);
    ASSERT_EQ(KBExtract4Question("out/Questions/4/popMusic.kbq", szQ, szA[0], szA[1], szA[2], szA[3]), 0);
    EXPECT_STREQ(szA[3], "Wrong three");

    ToolRun dump = RunTool({"dump", "out/Questions/0/sport.kbq"});
    ASSERT_EQ(dump.nCode, 0) << dump.szErr;
    EXPECT_EQ(dump.szOut, "# out/Questions/0/sport.kbq: 2 questions, 3 answers each, correct answer first\n"
                          "How many players in a rugby union side?\tFifteen\tThirteen\tEleven\n"
                          "What did a Wimbledon ticket cost in \xC3\xA9t\xC3\xA9 \xE2\x80\x9C"
                          "1977\xE2\x80\x9D?\t\xC2\xA3"
                          "5\t\xE2\x82\xAC"
                          "5\t50p\n");
    // What dump prints is a source again.
    WriteText("again/0/sport.txt", dump.szOut);
    EXPECT_EQ(RunTool({"lint", "again"}).nCode, 0);
}

TEST_F(QuestionToolTest, LintNamesEveryProblemByFileAndLine)
{
    const std::string Q199(199, 'q');
    const std::string E99 = [] {
        std::string s;
        for (int i = 0; i < 99; ++i)
            s += "\xC3\xA9";
        return s;
    }();
    struct Case
    {
        const char* szName;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> expected;  // none: lint is clean
    };
    const std::vector<Case> cases = {
        {"lengths count Windows-1252 bytes", {{"0/sport.txt", Q199 + "\t" + E99 + "\tb\tc\n"}}, {}},
        {"question too long",
         {{"0/sport.txt", Q199 + "?\ta\tb\tc\n"}},
         {"0/sport.txt:1: question is 200 bytes in Windows-1252, at most 199"}},
        {"answer too long",
         {{"1/sport.txt", "Q?\ta\t" + E99 + "e\tc\n"}},
         {"1/sport.txt:1: wrong answer 1 is 100 bytes in Windows-1252, at most 99"}},
        {"answer counts",
         {{"0/showbiz.txt", "Q1?\ta\tb\tc\td\nQ2?\ta\tb\nQ3?\n"}, {"3/showbiz.txt", "Q4?\ta\tb\tc\n"}},
         {"0/showbiz.txt:1: 3 wrong answers; difficulty 0 questions have 2",
          "0/showbiz.txt:2: 1 wrong answer; difficulty 0 questions have 2", "0/showbiz.txt:3: no answers",
          "3/showbiz.txt:1: 2 wrong answers; difficulty 3 questions have 3"}},
        {"empty fields",
         {{"2/sport.txt", "Q?\t\tb\tc\nR?\ta\tb\t\n"}},
         {"2/sport.txt:1: correct answer is empty", "2/sport.txt:2: wrong answer 2 is empty"}},
        {"stray white space",
         {{"0/sport.txt", " Q?\ta \tb  b\tc\xC2\xA0\n"}},
         {"0/sport.txt:1: question starts with a space", "0/sport.txt:1: correct answer ends with a space",
          "0/sport.txt:1: wrong answer 1 has two spaces in a row", "0/sport.txt:1: wrong answer 2 ends with a space"}},
        {"characters",
         {{"0/sport.txt", "Go \xE2\x86\x92 there?\ta\tb\tc\nQ?\ta\x07\tb\tc\nR?\ta\tb\xFF\tc\n"}},
         {"0/sport.txt:1: question holds U+2192 (\xE2\x86\x92), which Windows-1252 cannot hold",
          "0/sport.txt:2: correct answer holds the control character U+0007",
          "0/sport.txt:3: wrong answer 1 is not valid UTF-8"}},
        {"control bytes",
         {{"1/sport.txt", std::string("Q\rq?\ta\tb\tc\nR?\ta\x7F\tb\tc\nS?\ta\tb\tc\x1B\nT?\ta\tb\x0B\tc\n") +
                              std::string("U\0?\ta\tb\tc\n", 10)}},
         {"1/sport.txt:1: question holds the control character U+000D",
          "1/sport.txt:2: correct answer holds the control character U+007F",
          "1/sport.txt:3: wrong answer 2 holds the control character U+001B",
          "1/sport.txt:4: wrong answer 1 holds the control character U+000B",
          "1/sport.txt:5: question holds the control character U+0000"}},
        {"answer repeated within a question",
         {{"4/sport.txt", "Capital?\tParis\tLyon\tparis.\tLyon\n"}},
         {"4/sport.txt:1: wrong answer 2 repeats the correct answer",
          "4/sport.txt:1: wrong answer 3 repeats wrong answer 1"}},
        {"question repeated within and across files",
         {{"0/sport.txt", "Who won?\ta\tb\tc\nwho WON\ta\tb\tc\n"}, {"2/showbiz.txt", "Who won ?\td\te\tf\n"}},
         {"0/sport.txt:2: the same question as at 0/sport.txt:1",
          "2/showbiz.txt:1: the same question as at 0/sport.txt:1"}},
        {"files that do not belong",
         {{"0/sport.txt", "# nothing yet\n"}, {"0/Sport.txt", "Q?\ta\tb\tc\n"}, {"1/notes.md", "fine\n"}},
         {"0/Sport.txt: not one of the eight category files", "0/sport.txt: no questions"}},
    };
    for (const Case& c : cases) {
        std::string szDir = "lint" + std::to_string(&c - cases.data());
        for (const auto& [szName, szText] : c.files)
            WriteText(szDir + "/" + szName, szText);
        ToolRun run = RunTool({"lint", szDir.c_str()});
        EXPECT_EQ(run.nCode, c.expected.empty() ? 0 : 1) << c.szName << "\n" << run.szErr;
        size_t nLines = 0;
        for (char ch : run.szErr)
            nLines += ch == '\n';
        EXPECT_EQ(nLines, c.expected.empty() ? 0 : c.expected.size() + 1) << c.szName << "\n" << run.szErr;
        for (const std::string& sz : c.expected)
            EXPECT_NE(run.szErr.find(szDir + "/" + sz), std::string::npos) << c.szName << ": " << sz << "\n"
                                                                           << run.szErr;
    }
}

TEST_F(QuestionToolTest, ABadSourceFailsTheBuildAndLeavesTheOldFiles)
{
    WriteText("src/0/sport.txt", "Q?\ta\tb\tc\n");
    ASSERT_EQ(RunTool({"build", "src", "out"}).nCode, 0);
    std::string szOld = ReadText("out/0/sport.kbq");
    WriteText("src/0/sport.txt", "Q?\ta\tb\tc\nR \xE2\x86\x92 S?\ta\tb\tc\nT?\ta\tb\x7F\tc\n");
    WriteText("src/1/sport.txt", "Q?\ta\tb\tc\n");
    ToolRun run = RunTool({"build", "src", "out"});
    EXPECT_EQ(run.nCode, 1);
    EXPECT_NE(run.szErr.find("src/0/sport.txt:2: question holds U+2192"), std::string::npos) << run.szErr;
    EXPECT_NE(run.szErr.find("src/0/sport.txt:3: wrong answer 1 holds the control character U+007F"), std::string::npos)
        << run.szErr;
    EXPECT_EQ(ReadText("out/0/sport.kbq"), szOld);
    EXPECT_FALSE(std::filesystem::exists("out/1/sport.kbq"));
}

TEST_F(QuestionToolTest, CommandLineAndDumpErrors)
{
    WriteText("junk.kbq", "KBQF but not really a question file");
    ToolRun dump = RunTool({"dump", "junk.kbq"});
    EXPECT_EQ(dump.nCode, 1);
    EXPECT_NE(dump.szErr.find("junk.kbq: unknown format version"), std::string::npos) << dump.szErr;
    EXPECT_EQ(RunTool({"dump", "none.kbq"}).nCode, 1);
    EXPECT_EQ(RunTool({"lint", "no-such-folder"}).nCode, 1);
    EXPECT_EQ(RunTool({}).nCode, 2);
    EXPECT_EQ(RunTool({"build", "src"}).nCode, 2);
    ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.nCode, 0);
    EXPECT_NE(help.szOut.find("question<TAB>correct answer<TAB>wrong answer<TAB>wrong answer"), std::string::npos);
}

TEST_F(QuestionToolTest, LintWarnsOfAnswersGivenAwayUnlessMarked)
{
    struct Case
    {
        const char* szName;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> expected;  // warnings, or problems when bProblems
        bool bProblems = false;
    };
    const std::string MELBA = "Peach Melba was named after which singer?\tNellie Melba\tJenny Lind\tMaria Callas\n";
    const std::string MANCHESTER = "Which Manchester club plays at Old Trafford?\tManchester United\t"
                                   "Manchester City\tManchester Rovers\tStockport County\n";
    const std::string BOWIE_BAND = "What was the name of David Bowie's backing band?\tThe Spiders from Mars\t"
                                   "The Comets\tThe Wailers\tThe Shadows\n";
    const std::string BOWIE_GUITAR = "Which guitarist played in David Bowie's Spiders from Mars?\tMick Ronson\t"
                                     "Brian May\tHank Marvin\tJohnny Marr";
    std::string szCups;  // with those below, "England", "world" and "cup" in eight questions: common words
    for (int i = 0; i < 6; ++i)
        szCups += "England World Cup question " + std::to_string(i) + "?\tA\tB\tC\n";
    const std::vector<Case> cases = {
        {"a word of the answer in its own question",
         {{"1/foodAndDrink.txt", MELBA}},
         {"1/foodAndDrink.txt:1: warning: the question holds \"melba\" of its answer \"Nellie Melba\" "
          "(answer-in-question)"}},
        {"accents and plurals compare alike",
         {{"2/sport.txt", "In which sport do jockeys ride horses?\tHorse racing\tPolo\tShow jumping\n"
                          "Which Brazilian is known simply as Pele?\tPel\xC3\xA9\tGarrincha\tZico\n"}},
         {"2/sport.txt:1: warning: the question holds \"horse\" of its answer \"Horse racing\" (answer-in-question)",
          "2/sport.txt:2: warning: the question holds \"pele\" of its answer \"Pel\xC3\xA9\" (answer-in-question)"}},
        {"allowed for common words, and for a word every wrong answer shown holds",
         {{"3/sport.txt",
           "Who sang the first hit of The Who?\tThe Who\tThe Kinks\tThe Move\tThe Byrds\n" + MANCHESTER}},
         {}},
        {"a shared stem, a name's short form and a nickname give the answer away too, at difficulty 0 as well",
         {{"4/peopleAndPlaces.txt", "Who led Kenya to independence?\tJomo Kenyatta\tDaniel arap Moi\tTom Mboya\t"
                                    "Julius Nyerere\n"},
          {"0/scienceAndNature.txt", "Which bird is famous for singing at night?\tNightingale\tRobin\tWren\n" + MELBA},
          {"1/sport.txt",
           "Which darts player is known as Mighty Mike?\tMichael van Gerwen\tPhil Taylor\tGary Anderson\n"
           "Which club are known as the Hammers?\tWest Ham United\tMillwall\tCharlton Athletic\n"
           "Which sprinter was known as Flo-Jo?\tFlorence Griffith Joyner\tMarion Jones\tMerlene Ottey\n"
           "Which club are known as Spurs?\tTottenham Hotspur\tArsenal\tChelsea\n"
           "Who was born Robert Zimmerman?\tBob Dylan\tLou Reed\tPaul Simon\n"}},
         {"4/peopleAndPlaces.txt:1: warning: the question holds \"kenya\", of one stem with \"kenyatta\" of its answer "
          "\"Jomo Kenyatta\" (answer-in-question)",
          "0/scienceAndNature.txt:1: warning: the question holds \"night\", of one stem with \"nightingale\"",
          "0/scienceAndNature.txt:2: warning: the question holds \"melba\" of its answer",
          "1/sport.txt:1: warning: the question holds \"mike\", a short form of \"michael\"",
          "1/sport.txt:2: warning: the question holds \"hammers\", which begins with \"ham\"",
          "1/sport.txt:3: warning: the question holds \"flo-jo\", made of \"florence\" and \"joyner\"",
          "1/sport.txt:4: warning: the question holds \"spurs\", the end of \"hotspur\"",
          "1/sport.txt:5: warning: the question holds \"robert\", a short form of \"bob\""}},
        {"no give-away in a stem many words share, a common word or a word in lower case",
         {{"2/generalKnowledge.txt",
           "Which international police body has its seat in Lyon?\tInterpol\tEuropol\tThe FBI\n"
           "Who will be king after Charles?\tWilliam\tHarry\tGeorge\n"}},
         {}},
        {"difficulty 4 shows the third wrong answer too",
         {{"4/sport.txt", MANCHESTER}},
         {"4/sport.txt:1: warning: the question holds \"manchester\" of its answer \"Manchester United\" "
          "(answer-in-question)"}},
        {"an answer in another question on the same subject, across files",
         {{"4/popMusic.txt", BOWIE_BAND}, {"3/popMusic.txt", BOWIE_GUITAR + "\n"}},
         {"3/popMusic.txt:1: warning: the question holds the answer of 4/popMusic.txt:1 (\"The Spiders from Mars\"), "
          "and both speak of \"bowie\", \"david\" (answered-elsewhere)"}},
        {"no pair without enough in common, and more wanted for a common answer",
         {{"2/sport.txt", "In which sport do England and Australia play for the Ashes?\tCricket\tRugby\tTennis\n"
                          "Which cricket ground is at St John's Wood?\tLord's\tThe Oval\tHeadingley\n"
                          "Which country won the World Cup in 1966?\tEngland\tBrazil\tItaly\n"
                          "Who captained England at the 1990 World Cup?\tTerry Butcher\tBryan Robson\tGary Lineker\n" +
                              szCups}},
         {}},
        {"marks silence their own check on their own line, and are no answers",
         {{"4/popMusic.txt", BOWIE_BAND},
          {"3/popMusic.txt", BOWIE_GUITAR + "\t#ok answered-elsewhere: the band is only named\n"},
          {"1/sport.txt", "Which race is rowed on the Thames?\tThe Boat Race\tThe Derby\tThe Regatta\t"
                          "#ok answered-elsewhere: a mark here is not for the next line\t"
                          "#ok answer-in-question: the wrong answers are races too\n"
                          "Which crew in the Boat Race on the Thames wears dark blue?\tOxford\tCambridge\tDurham\t"
                          "#ok answer-in-question: another check\n"}},
         {"1/sport.txt:2: warning: the question holds the answer of 1/sport.txt:1 (\"The Boat Race\"), and both "
          "speak of \"thames\""}},
        {"a wrong answer that another question asks about, beside that question's answer",
         {{"0/peopleAndPlaces.txt", "What is the capital of Poland?\tWarsaw\tKrak\xC3\xB3w\tLublin\n"},
          {"1/peopleAndPlaces.txt", "In which country is the city of Krak\xC3\xB3w?\tPoland\tSlovakia\tHungary\n"
                                    "Which city is the capital of Slovakia?\tBratislava\tKo\xC5\xA1ice\tPrague\n"}},
         {"0/peopleAndPlaces.txt:1: warning: the wrong answer \"Krak\xC3\xB3w\" is the subject of "
          "1/peopleAndPlaces.txt:1, whose answer \"Poland\" this question holds (answered-elsewhere)"}},
        {"marks that name no check or give no reason",
         {{"2/sport.txt",
           "Q?\ta\tb\tc\t#ok\nR?\ta\tb\tc\t#ok spelling: fine\nS?\ta\tb\tc\t#ok answer-in-question: \n"}},
         {"2/sport.txt:1: the mark \"#ok\" names no check",
          "2/sport.txt:2: the mark \"#ok spelling: fine\" names no check",
          "2/sport.txt:3: the mark \"#ok answer-in-question: \" does not say why the warning is harmless"},
         true},
    };
    for (const Case& c : cases) {
        std::string szDir = "warn" + std::to_string(&c - cases.data());
        for (const auto& [szName, szText] : c.files)
            WriteText(szDir + "/" + szName, szText);
        ToolRun run = RunTool({"lint", szDir.c_str()});
        EXPECT_EQ(run.nCode, c.bProblems ? 1 : 0) << c.szName << "\n" << run.szErr;
        size_t nLines = 0;
        for (char ch : run.szErr)
            nLines += ch == '\n';
        EXPECT_EQ(nLines, c.expected.size() + (c.bProblems ? 1 : 0)) << c.szName << "\n" << run.szErr;
        for (const std::string& sz : c.expected)
            EXPECT_NE(run.szErr.find(szDir + "/" + sz), std::string::npos) << c.szName << ": " << sz << "\n"
                                                                           << run.szErr;
        if (!c.bProblems && !c.expected.empty())
            EXPECT_NE(run.szOut.find("no problems, " + std::to_string(c.expected.size()) + " warning"),
                      std::string::npos)
                << run.szOut;
    }

    // The build leaves the marks out of the compiled file.
    WriteText("marked/3/popMusic.txt", BOWIE_GUITAR + "\t#ok answered-elsewhere: the band is only named\n");
    ASSERT_EQ(RunTool({"build", "marked", "out"}).nCode, 0);
    ToolRun dump = RunTool({"dump", "out/3/popMusic.kbq"});
    EXPECT_NE(dump.szOut.find(BOWIE_GUITAR + "\n"), std::string::npos) << dump.szOut;
    EXPECT_EQ(dump.szOut.find("#ok"), std::string::npos) << dump.szOut;
}

TEST_F(QuestionToolTest, LintReportsAndWarnsOfFilesWhoseLongestAnswerIsRightTooOften)
{
    // nRight of nLines questions with the correct answer uniquely the longest
    // shown, the others a wrong one, and nTied more where two are as long.
    auto MakeSource = [](char cFile, int nLines, int nRight, int nTied, const std::string& szUnshown) {
        std::string sz;
        for (int i = 0; i < nLines + nTied; ++i) {
            sz += std::string("File ") + cFile + " question " + std::to_string(i) + "?\t";
            if (i >= nLines)
                sz += "Same\tLong\tNo";
            else if (i < nRight)
                sz += "Longer answer\tNo\tNah";
            else
                sz += "Yes\tLonger answer\tNah";
            sz += szUnshown + "\n";
        }
        return sz;
    };
    // Chance is a third with three answers shown, a quarter with four.
    WriteText("bias/2/sport.txt", MakeSource('a', 40, 15, 10, ""));      // 37.5 %: leans
    WriteText("bias/1/sport.txt", MakeSource('b', 40, 14, 10, ""));      // 35.0 %: within 2 points
    WriteText("bias/0/sport.txt", MakeSource('c', 20, 20, 0, ""));       // too few to tell
    WriteText("bias/4/sport.txt", MakeSource('d', 40, 11, 0, "\tNot"));  // 27.5 %: leans
    // Difficulty 3 shows two wrong answers of three: the third, however
    // long, is not weighed.
    WriteText("bias/3/sport.txt", MakeSource('e', 40, 10, 0, "\tA far longer third wrong answer"));  // 25 %

    ToolRun run = RunTool({"lint", "bias"});
    EXPECT_EQ(run.nCode, 0) << run.szErr;
    EXPECT_EQ(run.szErr,
              "bias/2/sport.txt: warning: the correct answer is the uniquely longest shown in 37.5% of the 40 "
              "questions that have one, against 33.3% by chance (length-bias)\n"
              "bias/4/sport.txt: warning: the correct answer is the uniquely longest shown in 27.5% of the 40 "
              "questions that have one, against 25.0% by chance (length-bias)\n");
    EXPECT_NE(run.szOut.find("no problems, 2 warnings"), std::string::npos) << run.szOut;
    // The report names every file and the bank, the leaning ones marked.
    for (const char* szRow :
         {"bias/0/sport.txt                                    20        20       20  100.0%   33.3%\n",
          "bias/1/sport.txt                                    50        40       14   35.0%   33.3%\n",
          "bias/2/sport.txt                                    50        40       15   37.5%   33.3%  leans\n",
          "bias/3/sport.txt                                    40        40       10   25.0%   33.3%\n",
          "all                                                200       180       70   38.9%   31.5%  leans\n"})
        EXPECT_NE(run.szOut.find(szRow), std::string::npos) << szRow << run.szOut;
}
