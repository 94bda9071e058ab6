#pragma once
// The writes of one stock entry inside its transaction, shared by the entry
// without lots and the lot-managed entry.

namespace stock {

// Whether the article on Mvt_RS_TARTI, as last read, is kept by lots.
bool entryManagesLots();

// Writes the article row (ST_MAJIN_TARTI), then the entry's other rows the
// way the article is kept as that write found it: another workstation may
// have switched its lots on or off since the entry was dispatched. False
// after a message when refused.
bool writeEntry(double pu);

// The rows of an entry without lots after its article row was written:
// the location row and the movement.
void writePlainEntryRows(double stockBefore, double pu);

// The rows of a lot-managed entry after its article row was written: lots,
// movements and location rows. False after a message when refused.
bool writeLotEntryRows(double pu);

}  // namespace stock
