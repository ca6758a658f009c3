// The prize ladder's win plan strip and the money box.
#pragma once

// Redraws the win plan strip; begins with FlushInput.
void DrawWinPlan();
