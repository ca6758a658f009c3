// A player for the payout simulator and the long runs: it knows the answer
// to a question of difficulty d with probability P(d); a question it does
// not know it passes while it holds passes, lets run out now and then, or
// guesses (again, after a Try again). It answers after a think time that
// the virtual clock skips, so a game takes the time it would take in a pub
// in far less. Seeded: the same seed plays the same way.
#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <string>

const int SKILL_LEVELS = 5;

// P(d) for the difficulties 0 to 4.
struct PlayerSkill
{
    double fKnows[SKILL_LEVELS];
};

// "weak", "average", "expert", or five numbers from 0 to 1 separated by
// commas; false for anything else.
bool ParseSkill(const std::string& szText, PlayerSkill* pSkill);

// What the player did, summed over every game so far.
struct PlayerCounts
{
    long lQuestions;  // question screens opened (a pass opens another)
    long lRight;
    long lWrong;  // wrong touches, retried ones included
    long lTimeOuts;
    long lPasses;
    // Questions posed from each file, by difficulty and category.
    long lAsked[SKILL_LEVELS][8];
};

class SimulatedPlayer
{
public:
    SimulatedPlayer(const PlayerSkill& skill, uint32_t lSeed);
    ~SimulatedPlayer();

    // Touches outside the answer waits (the menu) come from here.
    void SetFallback(std::function<bool(int* pX, int* pY)> fnFallback);
    const PlayerCounts& Counts() const { return counts; }

private:
    bool Poll(int* pX, int* pY);
    // The box to touch (0..3, 4 for Pass), or -1 to let the time run out,
    // with the think time before it.
    int Choose(uint32_t* pThinkMs);
    int GuessOpenBox();
    uint32_t ThinkMs(uint32_t lFromMs, uint32_t lToMs);

    PlayerSkill skill;
    std::mt19937 random;
    std::function<bool(int*, int*)> fnFallback;
    bool bInWait = false;
    PlayerCounts counts{};
};

// The difficulty a question of the simulator's own set tells ("d<n> ..."),
// else 4 for a four-answer question and 2 for any other.
int DifficultyOfPosedQuestion();
// The category it tells ("d<n> c<m> ..."), else -1.
int CategoryOfPosedQuestion();
