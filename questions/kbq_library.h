// The question library: reads a ".kbq" file and deals its questions in a
// shuffled order of its own, so that a player meets every question of a file
// before any comes again, across restarts when the deals are kept in a state
// file. Each call reads the file afresh.
//
// The buffers must hold 200 bytes (question) and 100 bytes (each answer);
// the correct answer goes into the first answer buffer. The result is 0 when
// a question was copied, -1 when the file could not be used; the buffers are
// then left as they were and the first failure of each file is logged.
#pragma once
#include <cstdint>

// Files of three answers per question (difficulties 0 to 2).
int32_t KBExtractQuestion(const char* szPath, char* szQuestion, char* szAnswer1, char* szAnswer2, char* szAnswer3);
// Files of four answers per question (difficulties 3 and 4).
int32_t KBExtract4Question(const char* szPath, char* szQuestion, char* szAnswer1, char* szAnswer2, char* szAnswer3,
                           char* szAnswer4);

// Forgets every file's dealing order and logged failure, stops keeping the
// deals in a state file, and seeds the dealing with lSeed (tests; the
// machine seeds itself from the clock on first use).
void SeedQuestionDealing(uint32_t lSeed);

// Keeps every file's place in its deal in the state file szStatePath (see
// question_deal_state.h) from now on, so that the deals go on where they
// were after a restart: reads what the file holds, and rewrites it
// atomically after every question dealt. A state file that is broken or not
// one is ignored and logged, and every deal starts afresh; a file whose
// contents changed since its deal was kept starts a new one. A write that
// fails is logged once and the deal goes on in memory. Without this call
// the deals last as long as the process.
void KeepQuestionDealsIn(const char* szStatePath);
