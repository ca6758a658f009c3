// The credit and bank boxes at the top of the menu.
#include <cstdio>

#include "credit/accounting.h"
#include "menus/main_menu.h"
#include "presentation/table_pictures.h"
#include "presentation/text.h"

namespace {

const int32_t CREDIT_BOX_X = 640;
const int32_t BANK_BOX_X = 0;
const uint32_t AMOUNT_FORMAT = DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX;

void DrawAmount(uint16_t wPence, TextRect rect, int nTarget)
{
    char szAmount[11];
    snprintf(szAmount, sizeof szAmount, "%2.2f", wPence / 100.0);
    DrawTextBox(fontMenu, szAmount, -1, &rect, AMOUNT_FORMAT, TEXT_WHITE, 0, BACK_TRANSPARENT, nTarget);
}

}  // namespace

void DrawCredit(int nTarget)
{
    BlitSurface(&infoCreditBlank, 0, CREDIT_BOX_X, 0, nullptr, false);
    DrawAmount(GetCreditValue(), TextRect{673, 40, 769, 71}, nTarget);
}

void DrawBank(int nTarget)
{
    BlitSurface(&infoBankBlank, 0, BANK_BOX_X, 0, nullptr, true);
    DrawAmount(GetBankValue(), TextRect{32, 40, 128, 71}, nTarget);
}
