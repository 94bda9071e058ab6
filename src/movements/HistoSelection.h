#pragma once
// What the movement history print hands to its report: the record selection
// of the movements, the readable criteria line and the formula texts by
// position, built from the choices of the window. Every typed text reaches
// the selection as a quoted literal (quotes doubled), dates as Date(y,m,d),
// the lot as a whole number.

#include <QDate>
#include <QString>
#include <array>
#include <stdexcept>

namespace movements {

// The window's choices, box texts as typed.
struct HistoChoices {
    QString artiDeb, artiFin;
    QString dateDeb, dateFin;
    QString lot;
    QString siteCode, siteLabel;      // siteCode empty: no site chosen
    int type = 0;                     // 0 Tous, 1 Entrées, 2 Sorties, 3 Tampon, 4 Déplacement
    QString fourn;
    QString imput1, imput2;
    QString natureCode, natureLabel;  // natureCode empty: no nature chosen
    int classement = 0;               // 0 article, 1 date, 2 first reference, 3 second reference
    QString classementText;           // the sort list's shown text
    bool sousTotal = false, valorisation = false;
};

// The settings the print reads.
struct HistoSettings {
    QString labImp1, labImp2;
    int nbrDec = 3;
    QString titreSoc;
    QDate today;
};

struct HistoRequest {
    QString selection;
    QString criteria;
    std::array<QString, 29> formulas;  // [1] to [28]; empty: left to the template
};

// A date box whose text is no date, or a lot that is no whole number.
class HistoInputError : public std::runtime_error {
public:
    enum class Box { DateDeb, DateFin, Lot };
    explicit HistoInputError(Box box) : std::runtime_error("history input"), box(box) {}
    Box box;
};

// The type list's entries and the criteria words of the types.
extern const std::array<const char*, 5> kTypeEntries;

HistoRequest buildHistoRequest(const HistoChoices& c, const HistoSettings& s);

}  // namespace movements
