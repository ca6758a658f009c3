// The simulator's own question set, served from memory in place of the
// runtime tree's files: its texts tell their difficulty ("d3 c6 question
// 2?"), since only the difficulty and the number of answers matter to the
// rules and to the simulated player.
#pragma once

// False when a file could not be made.
bool ServeQuestionSet();
