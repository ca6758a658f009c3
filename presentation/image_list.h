// The global handles of the images LoadAllImages loads, named img and the
// file's stem ("Menu-Button.tga" is imgMenuButton). Null when a load failed.
#pragma once
#include "presentation/image_cache.h"

extern ImageSurface* imgBank;
extern ImageSurface* imgCredit;
extern ImageSurface* imgMenuButton;
extern ImageSurface* imgMenuButtonPress;
extern ImageSurface* imgRulesButton;
extern ImageSurface* imgRulesButtonPress;
extern ImageSurface* imgExitRulesButton;
extern ImageSurface* imgExitRulesButtonPressed;
extern ImageSurface* imgPlayButton;
extern ImageSurface* imgInsertCoins;
extern ImageSurface* imgTimer;
extern ImageSurface* imgOutcomes;
extern ImageSurface* imgHilite;
extern ImageSurface* imgQCounter;
extern ImageSurface* imgAnswerbox;
extern ImageSurface* imgAnswerboxes;
extern ImageSurface* imgQBox;
extern ImageSurface* imgTryAgainBox;
extern ImageSurface* imgPassBox;
extern ImageSurface* imgPassText;
extern ImageSurface* imgTryAgainText;
extern ImageSurface* imgTimeOutText;
extern ImageSurface* imgQuestionsRemaining;
extern ImageSurface* imgAnswerbuttons;
extern ImageSurface* imgwinplanback;
extern ImageSurface* imgBorder;
extern ImageSurface* imgValues;
extern ImageSurface* imgValuesGrey;
extern ImageSurface* imgRoundsGreen;
extern ImageSurface* imgGoodGeezer;
extern ImageSurface* imgBadGeezer;
extern ImageSurface* imgBadGeezer2;
extern ImageSurface* imgGoodGeezerFall;
extern ImageSurface* imgBadGeezerFall;
extern ImageSurface* imgTakethestrain;
extern ImageSurface* imgTugOff;
extern ImageSurface* imgTugger;
extern ImageSurface* imgPrizeBox;
extern ImageSurface* imgCliffs;
extern ImageSurface* imgCloud1;
extern ImageSurface* imgCloud2;
extern ImageSurface* imgCloud3;
extern ImageSurface* imgWinplanBlank;
extern ImageSurface* imgRope;
extern ImageSurface* imgRopeBits;
extern ImageSurface* imgRocks;
extern ImageSurface* imgDustCloud;
extern ImageSurface* imgWinMan;
extern ImageSurface* imgFallMask;
extern ImageSurface* imgWinValues;
extern ImageSurface* imgFinalWinFrame;
