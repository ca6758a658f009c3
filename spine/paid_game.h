// A game whose stake has been taken, from its count by payout band until it
// is settled.
#pragma once

// One game whose stake has been taken, as the main loop plays it: counted
// by payout band, played, timed and settled; with bKeepRecords the record
// file is written before and after it (the payout simulator keeps none).
void PlayPaidGame(bool bKeepRecords);
// Books the game under way, if one is, as far as it was played.
void SettleGameUnderWay();
