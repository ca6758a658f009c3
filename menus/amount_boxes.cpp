// The credit and bank boxes at the top of the menu.
#include <cstdio>

#include "credit/accounting.h"
#include "menus/main_menu.h"
#include "presentation/table_pictures.h"
#include "presentation/text.h"

namespace {

const uint32_t AMOUNT_FORMAT = DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX;

struct AmountBox
{
    const SurfaceInfo* pPicture;
    int32_t x;
    bool bKeyed;
    TextRect text;
    uint16_t (*ReadAmount)();
};

const AmountBox BOX_CREDIT = {&infoCreditBlank, 640, false, {673, 40, 769, 71}, GetCreditValue};
const AmountBox BOX_BANK = {&infoBankBlank, 0, true, {32, 40, 128, 71}, GetBankValue};

// The amount each box shows on the back buffer, with nothing drawn over it
// since; -1 when that is not known.
int32_t lCreditShown = -1;
int32_t lBankShown = -1;

void DrawAmountBox(const AmountBox* pBox, uint16_t wPence, int nTarget)
{
    BlitSurface(pBox->pPicture, 0, pBox->x, 0, nullptr, pBox->bKeyed);
    char szAmount[11];
    snprintf(szAmount, sizeof szAmount, "%2.2f", wPence / 100.0);
    TextRect rect = pBox->text;
    DrawTextBox(fontMenu, szAmount, -1, &rect, AMOUNT_FORMAT, TEXT_WHITE, 0, BACK_TRANSPARENT, nTarget);
}

// The box drawn again over itself comes out the same, so it is drawn only
// when its amount differs from the one it shows.
void UpdateAmountBox(const AmountBox* pBox, int32_t* pShown)
{
    uint16_t wPence = pBox->ReadAmount();
    if (wPence == *pShown)
        return;
    DrawAmountBox(pBox, wPence, -1);
    *pShown = wPence;
}

}  // namespace

void DrawCredit(int nTarget)
{
    DrawAmountBox(&BOX_CREDIT, BOX_CREDIT.ReadAmount(), nTarget);
}

void DrawBank(int nTarget)
{
    DrawAmountBox(&BOX_BANK, BOX_BANK.ReadAmount(), nTarget);
}

void UpdateCredit()
{
    UpdateAmountBox(&BOX_CREDIT, &lCreditShown);
}

void UpdateBank()
{
    UpdateAmountBox(&BOX_BANK, &lBankShown);
}

void ForgetAmountBoxes()
{
    lCreditShown = -1;
    lBankShown = -1;
}
