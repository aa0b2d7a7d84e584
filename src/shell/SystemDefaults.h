#pragma once
// The system defaults the job board's "Change &Defaults" menu changes: the VAT rate, which
// re-prices every stock item, and the number of free inscription letters. Orders already
// stored keep the rates and letters they were given.

class QWidget;

namespace shell {

// Asks for the new VAT rate (starting from the current one). OK with a rate from 0 to 100
// re-prices every stock item and stores the rate, all in one transaction; Cancel changes
// nothing; anything else is refused with a message and nothing changes. Answers whether
// the rate was stored.
bool changeVatRate();

// Asks for the number of free letters (starting from the stored one, or "0"). OK with a
// changed whole number of 0 or more stores it (adding the setting when missing); Cancel or
// an unchanged text stores nothing; anything else is refused with a message. Answers
// whether it was stored.
bool changeFreeLetters();

}  // namespace shell
