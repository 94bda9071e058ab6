/*
 * Simulates a year of activity for the demo firm and writes the result into the suite's databases.
 * The catalogue is first turned into in-memory stock records; receipts, production and deliveries
 * then change these through two primitives, entry and take, which also log the movements. Orders
 * and jobs still open come next and reserve part of what is left. Article and stock rows are
 * written last, because they hold the final figures. The sales, production and purchasing
 * databases are optional: steps that write only to an absent one are skipped, while the stock
 * simulation runs regardless.
 */
#include "DemoFirm.h"

#include "DemoCatalogue.h"

#include "platform/db/Database.h"
#include "platform/db/Workspace.h"

#include <QHash>
#include <QTime>
#include <cmath>
#include <map>
#include <utility>

namespace suite {

namespace {

using namespace demo;
using db::Value;
using Row = std::vector<std::pair<const char*, Value>>;

// The same firm on every run: a small fixed generator instead of a random one.
class Sequence {
public:
    // A linear congruential generator whose 32-bit state wraps by unsigned arithmetic. The lowest
    // 8 bits are dropped because they repeat with short periods; the 24 bits kept, divided by
    // 2^24, stay below 1. Each call advances the sequence, so an extra call anywhere changes all
    // later prices and deliveries.
    double next() {  // in [0, 1)
        state_ = state_ * 1103515245u + 12345u;
        return double((state_ >> 8) & 0xFFFFFF) / double(0x1000000);
    }

private:
    std::uint32_t state_ = 20260101u;
};

// The sub-type of an article, as a firm sorts what it makes: the pumps it
// sells, components and sub-assemblies made for them, the machined pump bodies
// it has made by a subcontractor, the maintenance kit. Bought articles have
// none.
const char* subType(const Article& a) {
    // The kit flag is tested first and wins over type and sale price: KITJOINT is made and sold
    // but gets "KIT", not "FIN", and so do bought O-rings that carry the flag, such as JNTNB001.
    // Other bought articles get three blanks.
    if (a.kit) return "KIT";
    if (a.type != 'F') return "   ";
    if (a.salePrice > 0) return "FIN";
    if (QLatin1String(a.code).startsWith(QLatin1String("PIECOR"))) return "STT";
    return "SEM";
}

// A database of the firm as the writer reaches it: the product database
// itself, or another one attached to it under an alias, so that the whole
// firm is written in one transaction.
struct Base {
    // Not owned; it points to the writer's database object and is valid only while that object
    // lives. Null means that the suite has no such database.
    db::Database* via = nullptr;
    QString alias;  // empty for the product database
    bool isOpen() const { return via != nullptr; }
};

// Columns, placeholders and values are collected in one pass, so their positions agree. Names are
// put into the statement as text, since SQL cannot bind them, and values are bound. With alias
// ACHAT, a TIMP row becomes "INSERT INTO ACHAT.TIMP (TIMP_Compte) VALUES (?)". The row must hold
// at least one column.
void insert(const Base& d, const char* table, const Row& row) {
    QString cols, marks;
    db::Params params;
    for (const auto& [name, value] : row) {
        cols += (cols.isEmpty() ? "" : ", ") + QString::fromLatin1(name);
        marks += marks.isEmpty() ? "?" : ", ?";
        params.push_back(value);
    }
    const QString target = d.alias.isEmpty() ? QLatin1String(table) : d.alias + QLatin1Char('.') + QLatin1String(table);
    d.via->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(target, cols, marks), params,
                   db::Exec::FailOnError);
}

// Pads to five digits: number("L", 7) gives "L00007". Longer numbers are kept whole, not cut.
QString number(const char* prefix, int n) { return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(n, 5, 10, QLatin1Char('0')); }
// Manufacturing orders carry five digits alone ("00012"): the traceability
// searches know an order by that form in the movements' first reference.
QString orderNumber(int n) { return number("", n); }

QDateTime at(const QDate& d, int hour) { return db::makeDateTime(d, QTime(hour, 0)); }

// References of the movements written by an inventory (TPARA_LIBIMPINV1 and 2).
const char* const kInventoryRef = "INVENTAIRE";
const char* const kInventoryRef2 = "INV";

// A storage place: site, aisle and position; the 6-character location code
// of a movement is the aisle and the position, 3 characters each.
struct Place {
    QString site, aisle, position;
    // Each half is padded or cut to exactly 3 characters, so the position starts at the fourth:
    // aisle "A01" and position "020" give "A01020".
    QString code() const { return aisle.leftJustified(3, ' ', true) + position.leftJustified(3, ' ', true); }
};

// Stock of one article at one place and in one lot (0: no lot).
struct Bucket {
    // Index into the places of the State that owns the bucket, so that list must not be reordered
    // once stock exists.
    int place;
    int lot;
    double qty;
};

// Complete in itself, with its own copy of the place, so that it can be sorted and written without
// its article's State. The price is the receipt price or cost for an entry, and the average price
// at that moment for an exit.
struct Movement {
    QString code;
    QDateTime date;
    char kind;  // 'E' entry, 'S' exit
    double qty, price;
    QString imp1, imp2, nature;
    int lot;
    Place place;
};

// Running stock of one article. The stock figure equals the sum of its buckets, so both have to
// change together, which entry and take do. The reserved part is included in stock and does not
// exceed it.
struct State {
    const Article* a = nullptr;
    QString site;
    std::vector<Place> places;
    std::vector<Bucket> buckets;  // oldest first
    bool lots = false;
    double stock = 0, pmp = 0, reserved = 0;
    int nextLot = 1;
};

// Good for one run, since the stock records, counters and movements are not reset. It keeps
// references to the folder and options, which must outlive it.
class DemoWriter {
public:
    DemoWriter(const SuiteFolder& folder, const SuiteOptions& options)
        : folder_(folder), options_(options),
          today_(options.today.isValid() ? options.today : QDate::currentDate()), start_(today_.addDays(-365)) {}

    void run() {
        file_ = db::Database::open(folder_.pathOf(DatabaseKind::Product));
        product_ = {&file_, QString()};
        // For a kind the folder lacks, the Base keeps its null pointer, which is what the isOpen
        // tests in the steps below look at.
        const auto attach = [&](DatabaseKind kind, const QString& alias, Base& base) {
            if (!folder_.has(kind)) return;
            file_.attach(folder_.pathOf(kind), alias);
            base = {&file_, alias};
        };
        attach(DatabaseKind::Purchasing, QStringLiteral("ACHAT"), purchasing_);
        attach(DatabaseKind::Production, QStringLiteral("PROD"), production_);
        attach(DatabaseKind::Sales, QStringLiteral("VENTE"), sales_);
        {
            // One transaction for the whole firm, through the product
            // database: every database written or none.
            db::Transaction tx;
            // Must come first: the later steps find articles through the index and stock records
            // built here.
            prepareArticles();
            writeReference();
            writeSuppliersAndTariffs();
            writeRoutings();
            writeCustomers();
            // Has to run before the open orders, which reserve from the stock left at the end of
            // the year.
            simulateYear();
            openManufacturingOrders();
            openSalesAndJobs();
            openPurchaseOrders();
            // Runs after the last reservation, because the available and reserved quantities, like
            // the average price, are written once and not updated.
            writeArticles();
            writeLinks();
            writeStock();
            tx.commit();
        }
        file_.close();  // the attached databases with it
    }

private:
    // Articles counted in "U" stay whole, and other units keep two decimals: 12.5 pieces become
    // 13, 10.237 m become 10.24. Applying it after each change keeps floating-point residue from
    // building up in stock.
    double rounded(const Article& a, double q) const {
        return QLatin1String(a.unit) == QLatin1String("U") ? std::round(q) : std::round(q * 100) / 100;
    }
    bool sold(const Article& a) const { return a.salePrice > 0; }
    // The code must be in the catalogue: an unknown one yields index 0, the first article, with no
    // error. The references returned stay valid because the vector stops growing after
    // prepareArticles; produce depends on that while it recurses.
    State& state(const QString& code) { return states_.at(index_.value(code)); }
    double available(const QString& code) { State& s = state(code); return s.stock - s.reserved; }

    void prepareArticles() {
        const auto& list = articles();
        for (int i = 0; i < int(list.size()); ++i) {
            State s;
            s.a = &list[i];
            // With two sites or more, every fourth article goes to "02" and the rest to "01";
            // further sites stay empty. With no sites the code is blank.
            s.site = options_.sites == 0 ? QString() : (options_.sites >= 2 && i % 4 == 3 ? "02" : "01");
            // Twelve articles share an aisle letter, three share an aisle number. For i = 17 the
            // letter is B (17 / 12 = 1), the number 02 (5 / 3 + 1) and the position 030 (2 + 1,
            // times 10), so no two articles get the same place.
            s.places.push_back({s.site, QStringLiteral("%1%2").arg(QChar('A' + i / 12)).arg(i % 12 / 3 + 1, 2, 10, QLatin1Char('0')),
                                QStringLiteral("%1").arg((i % 3 + 1) * 10, 3, 10, QLatin1Char('0'))});
            if (options_.multiLocation && i % 3 == 0)  // a reserve place for every third article
                s.places.push_back({s.site, "R01", QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'))});
            // Lots need both the suite option and the article's own flag.
            s.lots = options_.lots && s.a->lots;
            // The size before push_back is the position the record is about to take, so this line
            // has to stay above it.
            index_.insert(s.a->code, int(states_.size()));
            states_.push_back(std::move(s));
        }
    }

    void writeReference() {
        // An UPDATE, so the parameter row must already exist; on an empty TPARA it would change
        // nothing.
        file_.execute("UPDATE TPARA SET TPARA_TitreSoc = ?, TPARA_LABART1 = ?, TPARA_LABART2 = ?, TPARA_LABART3 = ?, "
                         "TPARA_LABIMP1 = ?, TPARA_LABIMP2 = ?, TPARA_LIBIMPINV1 = ?, TPARA_LIBIMPINV2 = ?",
                         {"MÉCANIQUE DU LAC", "Matière", "Norme", "Finition", "N° commande / OF", "Tiers", kInventoryRef,
                          kInventoryRef2},
                         db::Exec::FailOnError);
        for (const Family& f : families()) {
            insert(product_, "TFAM", {{"TFAM_CODE", f.code}, {"TFAM_LIBELLE", f.label}, {"TFAM_MODSAI", f.counterWidth}});
            // Restarts for each family, so segments are numbered from 1 within their family.
            int seq = 1;
            for (const Segment& s : f.segments)
                insert(product_, "TFAM_DETAIL", {{"TFAM_DETAIL_CODE", f.code}, {"TFAM_DETAIL_NUMSEQ", seq++},
                                                 {"TFAM_DETAIL_TITRE", s.title}, {"TFAM_DETAIL_TYPE", s.type},
                                                 {"TFAM_DETAIL_LONG", s.length}, {"TFAM_DETAIL_NBRDEC", s.decimals}});
        }
        static const char* const kNatures[][2] = {{"IN", "Inventaire"}, {"AC", "Achat"},          {"PR", "Production"},
                                                  {"CO", "Consommation"}, {"VE", "Vente"},         {"RE", "Retour client"},
                                                  {"RB", "Rebut"}};
        for (const auto& n : kNatures) insert(product_, "TNAT", {{"TNAT_Code", n[0]}, {"TNAT_Libelle", n[1]}});
        static const char* const kIndicators[][2] = {{"A", "Contrôle à réception obligatoire"},
                                                     {"C", "Certificat matière exigé"},
                                                     {"S", "Pièce de sécurité : traçabilité complète"}};
        for (const auto& q : kIndicators) insert(product_, "TINDQ", {{"TINDQ_CodIndq", q[0]}, {"TINDQ_Texte", q[1]}});
        // No movement for one, two, three years: 25, 50, 100 % depreciation.
        for (int years : {1, 2, 3})
            insert(product_, "TPCDEPR", {{"TPCDEPR_DATE", today_.addYears(-years)}, {"TPCDEPR_PC", years == 3 ? 100.0 : 25.0 * years}});
        // Two keystroke macros: a print of the active window, and a walk over
        // the first boxes of the article card.
        insert(product_, "TMACRO", {{"TMACRO_NomMacro", "Copie d'écran"}, {"TMACRO_Form", "*"}, {"TMACRO_Detail", "[ImpEcran]"}});
        insert(product_, "TMACRO", {{"TMACRO_NomMacro", "Parcours de la fiche"}, {"TMACRO_Form", "FARTI0"},
                                    {"TMACRO_Detail", "{TAB}{TAB}{TAB}[ImpEcran]"}});
        insert(product_, "TPASS", {{"TPASS_TOT_DepenseAn", 54000.0}, {"TPASS_A", 45.0}});
        insert(product_, "TTPEN", {{"TTPEN_TOT_DepenseAn", 21000.0}, {"TTPEN_I", 0.18}});
    }

    void writeSuppliersAndTariffs() {
        if (!purchasing_.isOpen()) return;
        for (const Supplier& s : suppliers())
            insert(purchasing_, "TFOU", {{"TFOU_CodFourn", s.code}, {"TFOU_RSfourn", s.name}, {"TFOU_CmdeVille", s.city}});
        for (const char* account : {"601000", "602100", "602600"}) insert(purchasing_, "TIMP", {{"TIMP_Compte", account}});
        // The keys are the leading letters of article codes, not whole codes. The accounts have to
        // agree with those that writeArticles puts on the articles themselves.
        static const char* const kPrefixes[][2] = {{"MAT", "601000"}, {"VIS", "602100"}, {"ECR", "602100"},
                                                   {"RON", "602100"}, {"EMB", "602600"}};
        for (const auto& p : kPrefixes)
            insert(purchasing_, "TARTI_IMPUT", {{"TARTI_IMPUT_CODART", p[0]}, {"TARTI_IMPUT_COMPTE", p[1]}});
        for (const State& s : states_) {
            const Article& a = *s.a;
            if (a.type != 'A') continue;
            const double unitPrice = std::round(a.price * a.coef * 10000) / 10000;  // per purchase unit
            writeTariff(a, a.supplier, unitPrice);
            // The second source is 8 % dearer, rounded to cents: 3.80 gives 4.10.
            if (QLatin1String(a.code).startsWith(QLatin1String("ROUL")))  // a second source for bearings
                writeTariff(a, "VISALP", std::round(unitPrice * 108) / 100);
        }
    }

    // The price is per purchase unit. The second and third prices are 5 % and 10 % lower, to four
    // decimals: a box at 6.00 gives 5.70 and 5.40.
    void writeTariff(const Article& a, const char* supplier, double price) {
        insert(purchasing_, "TTRF", {{"TTRF_CODART", a.code}, {"TTRF_CODFOURN", supplier},
                                     {"TTRF_Reffourn", QStringLiteral("%1-%2").arg(QLatin1String(supplier).left(3), a.code)},
                                     {"TTRF_PUnit", price}, {"TTRF_maxtranche1", 10.0}, {"TTRF_Punit2", std::round(price * 9500) / 10000},
                                     {"TTRF_maxtranche2", 50.0}, {"TTRF_Punit3", std::round(price * 9000) / 10000},
                                     {"TTRF_DELAI", a.leadDays}, {"TTRF_DatMaj", today_.addDays(-90)}});
    }

    void writeRoutings() {
        if (!production_.isOpen()) return;
        static const char* const kSections[][2] = {{"USI", "Usinage"}, {"MON", "Montage"}, {"PEI", "Peinture"},
                                                   {"CTL", "Contrôle et essais"}};
        // Matched to kSections by index, so the two lists and the loop bound of 4 have to change
        // together.
        const double costs[] = {48.0, 39.0, 41.0, 44.0};
        for (int i = 0; i < 4; ++i)
            insert(production_, "TSEC", {{"TSEC_CodSec", kSections[i][0]}, {"TSEC_LibSec", kSections[i][1]},
                                         {"TSEC_CoutHRevient", costs[i]}});
        struct Op { const char* section; const char* label; double prep, piece; };
        for (const State& s : states_) {
            const QString code = s.a->code;
            if (s.a->type != 'F') continue;
            std::vector<Op> ops;
            // The code prefix is tested before the kit flag, and whatever remains gets the pump
            // routing. A new made article with another prefix would therefore be assembled,
            // painted and tested like a pump.
            if (code.startsWith("PIE")) ops = {{"USI", "Débit et tournage", 0.5, 0.25}, {"CTL", "Contrôle dimensionnel", 0, 0.05}};
            else if (code.startsWith("SE")) ops = {{"MON", "Assemblage", 0.3, 0.4}, {"CTL", "Essai d'étanchéité", 0, 0.1}};
            else if (s.a->kit) ops = {{"MON", "Conditionnement", 0, 0.05}};
            else ops = {{"MON", "Montage final", 0.2, 0.6}, {"PEI", "Peinture", 0.5, 0.2}, {"CTL", "Essais hydrauliques", 0, 0.25}};
            // Operations are numbered 10, 20, 30 in the order listed.
            int n = 10;
            for (const Op& op : ops) {
                insert(production_, "TGAM", {{"TGAM_CODART", code}, {"TGAM_VARGAM", "00"}, {"TGAM_NUMOPE", n},
                                             {"TGAM_CODSEC", op.section}, {"TGAM_LIBOPE", op.label},
                                             {"TGAM_TmpPrep", op.prep}, {"TGAM_TmpPie", op.piece}});
                n += 10;
            }
        }
    }

    void writeCustomers() {
        if (!sales_.isOpen()) return;
        static const char* const kCustomers[][2] = {{"C0001", "Arrosage du Dauphiné"}, {"C0002", "Piscines Léman"},
                                                    {"C0003", "Commune de Saint-Jorioz"}, {"C0004", "Agri Savoie Coop"},
                                                    {"C0005", "Hydro Services Rhône"}};
        for (const auto& c : kCustomers) insert(sales_, "TCLI", {{"TCLI_CodCli", c[0]}, {"TCLI_RS", c[1]}});
        insert(sales_, "TPAR", {{"TPAR_CODTVA", 1}});
        const std::pair<const char*, double> rates[] = {{"1", 20.0}, {"2", 5.5}, {"3", 10.0}};
        for (const auto& [code, rate] : rates) insert(sales_, "TTVA", {{"TTVA_Code", code}, {"TTVA_Taux", rate}});
        for (const State& s : states_) {
            if (!sold(*s.a)) continue;
            const double p = s.a->salePrice;
            // Two quantity brackets, each with two prices. For a pump at 690.00 the first holds
            // 690.00 and 634.80, the second 655.50 and 607.20.
            insert(sales_, "TPRIX", {{"TPRIX_CodArt", s.a->code}, {"TPRIX_MAXTRANCHE", 5.0}, {"TPRIX_PUV1", p},
                                     {"TPRIX_PUV2", std::round(p * 92) / 100}});
            insert(sales_, "TPRIX", {{"TPRIX_CodArt", s.a->code}, {"TPRIX_MAXTRANCHE", 20.0},
                                     {"TPRIX_PUV1", std::round(p * 95) / 100}, {"TPRIX_PUV2", std::round(p * 88) / 100}});
        }
    }

    // A year of stock life, following the firm's conventions for movement
    // references: a receipt carries the supplier's delivery number and the
    // supplier; a manufacturing order consumes its components through exits
    // that carry its number and brings its product in through an entry that
    // carries its number and the product's lot; a delivery carries the
    // delivery number and the customer; an issue to a job carries the job.
    void simulateYear() {
        // The opening inventory covers two and a half months, and at least one unit, so that there
        // is stock before the first review.
        for (State& s : states_)
            entry(s, at(start_, 8), rounded(*s.a, std::max(1.0, 2.5 * s.a->monthlyUse)), s.a->price, "IN",
                  kInventoryRef, kInventoryRef2);
        // Twelve periods of 30 days. The last starts 331 days after the start and its last
        // delivery falls on day 357, eight days before today, so nothing simulated lies in the
        // future.
        for (int m = 0; m < 12; ++m) {
            const QDate month = start_.addDays(m * 30 + 1);
            month_ = m;
            // Purchasing comes before production, so that components bought at the start of the
            // period are there when orders are made three days later. Parts that are made but not
            // sold have no review; they are made when a parent order runs short.
            for (State& s : states_)  // purchasing review
                if (s.a->type == 'A' && s.stock < 1.2 * s.a->monthlyUse) receive(s, month, 0);
            for (State& s : states_)  // production review of what is sold
                if (s.a->type == 'F' && sold(*s.a) && s.stock < 1.2 * s.a->monthlyUse)
                    produce(s, month.addDays(3), rounded(*s.a, std::max(1.0, 3 * s.a->monthlyUse)));
            // Each delivery is a quarter of the monthly use times a factor from 0.5 to just under
            // 1.5. POCE010, at 6 a month, ships 1 or 2 at a time.
            for (int week : {5, 12, 19, 26})
                for (State& s : states_)
                    if (sold(*s.a)) deliver(s, month.addDays(week), rounded(*s.a, s.a->monthlyUse / 4 * (0.5 + seq_.next())));
        }
        // Cable issued to the harbour pumping station job.
        State& cable = state("ELECAB3G15");
        // Stock is secured the day before the issue, since take expects the quantity to be there.
        // The job number below must match the one that openSalesAndJobs creates.
        ensure(cable, 5, today_.addDays(-10));
        take(cable, at(today_.addDays(-9), 15), 5, "AF26001", {}, "CO");
        // Movements are logged article by article, and a component made the day before can be
        // logged after later dates of others, so they are put in date order here. The sort is
        // stable so that movements at the same hour keep the order in which they happened.
        std::stable_sort(movements_.begin(), movements_.end(),
                         [](const Movement& x, const Movement& y) { return x.date < y.date; });
    }

    // Brings the stock of an article up to `need` by the end of `day`.
    void ensure(State& s, double need, const QDate& day) {
        // Nothing happens when stock is sufficient. A shortage of a made article starts an order
        // for at least two months' use: short by 3 with a use of 14 a month, PIEROU001 is made in
        // a lot of 28.
        if (s.stock >= need) return;
        const double missing = rounded(*s.a, need - s.stock);
        if (s.a->type == 'A') receive(s, day, missing);
        else produce(s, day, rounded(*s.a, std::max(missing, std::ceil(2 * s.a->monthlyUse))));
    }

    void receive(State& s, const QDate& day, double atLeast) {
        const Article& a = *s.a;
        double q = std::max(atLeast, std::max(1.0, 3 * a.monthlyUse));
        // Rounds up to whole purchase units: 12 m2 of sheet at 2.88 is 4.17 sheets, so 5 are
        // bought, or 14.4 m2. The small subtraction stops a quotient that lands just above a whole
        // number from adding one more unit.
        q = rounded(a, std::ceil(q / a.coef - 1e-9) * a.coef);  // whole purchase units
        // Prices rise by 0.4 % of the base price per month, with a variation of up to 3 % either
        // way, which makes the average price move over the year.
        const double price = std::round(a.price * (1 + 0.004 * month_) * (0.97 + 0.06 * seq_.next()) * 10000) / 10000;
        const QString order = number("C", ++orders_);
        // The delivery reference "BL-" plus the order number is built again in closedOrder, and
        // the two must stay identical for the movement to lead back to the order. The lot comes
        // from entry, so the order rows are written after it.
        const int lot = entry(s, at(day, 8), q, price, "AC", "BL-" + order, a.supplier);
        closedOrder(a, order, day, q, price, lot);
    }

    // A finished manufacturing order: its components are made or bought the
    // day before when short, consumed in the morning, the product enters at noon.
    void produce(State& s, const QDate& day, double q) {
        const Article& a = *s.a;
        // Taken before the components are made, so an order has a lower number than the orders it
        // sets off.
        const QString of = orderNumber(++ofs_);
        for (const Link& l : links()) {
            if (QLatin1String(l.parent) != QLatin1String(a.code) || QLatin1String(l.parentVariant) != QLatin1String("00") ||
                !linkValidOn(l, day))
                continue;
            State& c = state(l.child);
            // For pieces, adding 0.499 before rounding turns a fraction into the next whole piece,
            // 2.4 into 3, while a whole 6 stays 6. Other units get plain rounding.
            const double need = rounded(*c.a, q * l.quantity + (QLatin1String(c.a->unit) == QLatin1String("U") ? 0.499 : 0));
            // May call produce again for a component, one day earlier at each level. It has to
            // come before take, which does not check the stock.
            ensure(c, need, day.addDays(-1));
            take(c, at(day, 10), need, of, {}, "CO");
        }
        // Reads the lot number that entry is about to assign, because the reference passed to
        // entry needs it. No other entry for this article may come between the two lines.
        const int lot = s.lots ? s.nextLot : 0;
        entry(s, at(day, 12), q, a.price, "PR", of, lot ? QString::number(lot) : QString());
        // The movements above are kept even without a production database; only the order itself
        // depends on it.
        if (production_.isOpen())
            insert(production_, "TOFA", {{"TOFA_NUMOF", of}, {"TOFA_CodArt", a.code}, {"TOFA_QTE", q}, {"TOFA_QTEREEL", q},
                                         {"TOFA_EtatCloture", "T"}, {"TOFA_DEBPREV", day.addDays(-a.leadDays)},
                                         {"TOFA_FINPREV", day}, {"TOFA_SITE", s.site}});
    }

    void deliver(State& s, const QDate& day, double q) {
        // Delivers no more than is in stock. With nothing left it returns before a number is
        // drawn, so delivery numbers have no gaps.
        q = std::min(q, s.stock);
        if (q <= 0) return;
        static const char* const kCustomers[] = {"C0001", "C0002", "C0003", "C0004", "C0005"};
        const QString bl = number("L", ++deliveries_);
        // Customers take turns by delivery number: 26001 leaves remainder 1 and goes to C0002.
        take(s, at(day, 14), q, bl, kCustomers[deliveries_ % 5], "VE");
        if (!sales_.isOpen()) return;
        insert(sales_, "TBLI", {{"TBLI_NUMBL", bl}, {"TBLI_SITE", s.site}});
        insert(sales_, "TBLI_DETAIL", {{"TBLI_DETAIL_CodArt", s.a->code}});
        insert(sales_, "TFAC", {{"TFAC_NUMFACT", number("F", deliveries_)}, {"TFAC_SITE", s.site}});
        insert(sales_, "TFAC_DETAIL", {{"TFAC_DETAIL_CodArt", s.a->code}});
    }

    void closedOrder(const Article& a, const QString& order, const QDate& day, double q, double price, int lot) {
        if (!purchasing_.isOpen()) return;
        const State& s = state(a.code);
        insert(purchasing_, "TCMD", {{"TCMD_NumCmde", order}, {"TCMD_CODFOURN", a.supplier},
                                     {"TCMD_DATLIVRSOUH", day}, {"TCMD_SITE", s.site}});
        // Quantities are divided by the coefficient and the price multiplied by it, to pass from
        // stock to purchase units: 1200 screws at 0.06 become 12 boxes at 6.00. The order is dated
        // one lead time before its delivery.
        orderLine(a, order, q / a.coef, q / a.coef, true, price * a.coef, day.addDays(-a.leadDays));
        insert(purchasing_, "TCMD_DETAIL_BL", {{"TCMD_DETAIL_BL_NumCmde", order}, {"TCMD_DETAIL_BL_RefFourn", reference(a)},
                                               {"TCMD_DETAIL_BL_Codart", a.code}, {"TCMD_DETAIL_BL_NumBL", "BL-" + order},
                                               {"TCMD_DETAIL_BL_Date", day}, {"TCMD_DETAIL_BL_QTE", q / a.coef},
                                               {"TCMD_DETAIL_BL_IDLOT", lot ? QString::number(lot) : QString()}});
    }

    // Same form as the reference that writeTariff stores, so order lines and tariffs of the main
    // supplier share it; a change has to be made in both.
    QString reference(const Article& a) const { return QStringLiteral("%1-%2").arg(QLatin1String(a.supplier).left(3), a.code); }

    void orderLine(const Article& a, const QString& order, double qty, double delivered, bool closed, double price,
                   const QDate& created) {
        insert(purchasing_, "TCMD_DETAIL", {{"TCMD_DETAIL_NumCmde", order}, {"TCMD_DETAIL_CodArt", a.code},
                                            {"TCMD_DETAIL_RefFourn", reference(a)}, {"TCMD_DETAIL_LIBART", a.label},
                                            {"TCMD_DETAIL_QTE", qty}, {"TCMD_DETAIL_QTELIVR", delivered},
                                            {"TCMD_DETAIL_SOLDE", closed}, {"TCMD_DETAIL_PrixUnit", price},
                                            {"TCMD_DETAIL_PCRemise", 0.0},
                                            {"TCMD_DETAIL_UNITE", *a.purchaseUnit ? a.purchaseUnit : a.unit},
                                            {"TCMD_DETAIL_DATCONFIRM", created.addDays(2)}, {"TCMD_DETAIL_datcre", created}});
    }

    // Returns the lot given to the entry (0 without lots).
    int entry(State& s, const QDateTime& when, double q, double price, const char* nature, const QString& imp1,
              const QString& imp2) {
        // Each entry opens a new lot, counted from 1 per article; 0 stands for no lot.
        const int lot = s.lots ? s.nextLot++ : 0;
        // Uses the count of all movements so far to spread entries over an article's places. With
        // a single place the result is 0.
        const int place = int(movements_.size()) % int(s.places.size());
        // Weighted average, worked out before the stock is raised: 100 at 2.00 plus 50 at 2.60
        // give 2.20. With no stock left, the old average is dropped and the new price taken.
        s.pmp = s.stock > 0 ? (s.stock * s.pmp + q * price) / (s.stock + q) : price;
        s.pmp = std::round(s.pmp * 10000) / 10000;
        s.stock = rounded(*s.a, s.stock + q);
        s.buckets.push_back({place, lot, q});
        movements_.push_back({s.a->code, when, 'E', q, price, imp1, imp2, nature, lot, s.places[place]});
        return lot;
    }

    // Takes from the oldest stock first: one exit per lot and place.
    void take(State& s, const QDateTime& when, double q, const QString& imp1, const QString& imp2, const char* nature) {
        // The caller must make sure that q is in stock, as deliver does by capping it and the
        // others by calling ensure. Taking 40 from buckets of 30 and 50 logs two exits, 30 and 10.
        // Emptied buckets stay in the list and are passed over; the average price does not change.
        double left = q;
        for (Bucket& b : s.buckets) {
            if (left <= 0) break;
            const double part = std::min(left, b.qty);
            if (part <= 0) continue;
            b.qty = rounded(*s.a, b.qty - part);
            left = rounded(*s.a, left - part);
            movements_.push_back({s.a->code, when, 'S', part, s.pmp, imp1, imp2, nature, b.lot, s.places[b.place]});
        }
        s.stock = rounded(*s.a, s.stock - q);
    }

    // Reserves what is available, up to the quantity asked; returns it.
    double reserve(const QString& code, double wanted) {
        State& s = state(code);
        // Grants part of a request when stock is short: 8 wanted with 5 free gives 5, and never
        // less than 0. Earlier callers are served first, so the order of the open-order steps
        // decides who gets scarce stock.
        const double r = std::max(0.0, std::min(wanted, rounded(*s.a, s.stock - s.reserved)));
        s.reserved = rounded(*s.a, s.reserved + r);
        return r;
    }

    bool linkValidOn(const Link& l, const QDate& day) const {
        // Both limits are inclusive. On the day 183 days ago a link ending at 183 still applies
        // and one starting at 182 does not; the next day it is the other way round.
        if (l.startDaysAgo >= 0 && today_.addDays(-l.startDaysAgo) > day) return false;
        if (l.endDaysAgo >= 0 && today_.addDays(-l.endDaysAgo) < day) return false;
        return true;
    }

    void openManufacturingOrders() {
        if (!production_.isOpen()) return;
        const std::tuple<const char*, double, int> orders[] = {
            {"POCE010", 8, 5}, {"POCE020", 4, 12}, {"SEHY01", 10, 3}, {"PIEARB001", 30, 2}, {"KITJOINT", 20, 7}, {"SEMO02", 6, 9}};
        for (const auto& [code, qty, inDays] : orders) {
            const State& s = state(code);
            // Continues the numbering of the finished orders, so the two sets do not collide.
            const QString of = orderNumber(++ofs_);
            insert(production_, "TOFA", {{"TOFA_NUMOF", of}, {"TOFA_CodArt", code}, {"TOFA_QTE", qty}, {"TOFA_QTEREEL", 0.0},
                                         {"TOFA_EtatCloture", ""}, {"TOFA_DEBPREV", today_.addDays(inDays)},
                                         {"TOFA_FINPREV", today_.addDays(inDays + s.a->leadDays)}, {"TOFA_SITE", s.site}});
            for (const Link& l : links()) {
                if (QLatin1String(l.parent) != QLatin1String(code) || QLatin1String(l.parentVariant) != QLatin1String("00") ||
                    !linkValidOn(l, today_))
                    continue;
                // Components are reserved, not consumed, so no movement is logged. The quantity
                // written is what could be reserved and may be below the need; 30 shafts ask for
                // 7.5 m of bar.
                insert(production_, "TOFA_MAT", {{"TOFA_MAT_NUMOF", of}, {"TOFA_MAT_CodArt", l.child},
                                                 {"TOFA_MAT_QTERES", reserve(l.child, qty * l.quantity)}});
            }
        }
    }

    void openSalesAndJobs() {
        if (!sales_.isOpen()) return;
        struct SaleLine { const char* job; const char* customer; const char* code; double qty, delivered; int inDays; };
        const SaleLine lines[] = {
            {"AS26001", "Arrosage du Dauphiné", "POCE010", 4, 1, 10}, {"AS26001", "Arrosage du Dauphiné", "KITJOINT", 10, 0, 10},
            {"AS26002", "Piscines Léman", "POSU010", 2, 0, 15},       {"AS26002", "Piscines Léman", "POCE020", 1, 0, 15},
            {"AS26003", "Agri Savoie Coop", "POCE040", 2, 0, 30},     {"AS26004", "Hydro Services Rhône", "POIM010", 3, 1, 8},
        };
        // A job's header is written when the job number changes, so lines of the same job must
        // stay next to each other in the list. Only the undelivered part is reserved: 4 ordered
        // with 1 delivered asks for 3.
        QString lastJob;
        for (const SaleLine& l : lines) {
            if (lastJob != l.job)
                insert(sales_, "TAFS", {{"TAFS_NUMAFF", l.job}, {"TAFS_NomClient", l.customer}, {"TAFS_SITE", state(l.code).site}});
            lastJob = l.job;
            insert(sales_, "TAFS_DETAIL", {{"TAFS_DETAIL_NUMAFF", l.job}, {"TAFS_DETAIL_CodArt", l.code}, {"TAFS_DETAIL_QTE", l.qty},
                                           {"TAFS_DETAIL_QTELIVR", l.delivered},
                                           {"TAFS_DETAIL_QTERES", reserve(l.code, l.qty - l.delivered)},
                                           {"TAFS_DETAIL_DATLIVR", today_.addDays(l.inDays)}});
        }
        // Made-to-measure jobs with their components; "R": reserved.
        insert(sales_, "TAFF", {{"TAFF_NUMAFF", "AF26001"}, {"TAFF_CodCli", "C0003"}, {"TAFF_DatCrea", today_.addDays(-20)},
                                {"TAFF_LibOpe", "Station de relevage du port"}, {"TAFF_NomClient", "Commune de Saint-Jorioz"},
                                {"TAFF_QTE", 1.0}, {"TAFF_DatDepotPrev", today_.addDays(25)}, {"TAFF_SITE", state("POIM020").site}});
        insert(sales_, "TAFF", {{"TAFF_NUMAFF", "AF26002"}, {"TAFF_CodCli", "C0004"}, {"TAFF_DatCrea", today_.addDays(-8)},
                                {"TAFF_LibOpe", "Groupe d'irrigation double"}, {"TAFF_NomClient", "Agri Savoie Coop"},
                                {"TAFF_QTE", 1.0}, {"TAFF_DatDepotPrev", today_.addDays(40)}, {"TAFF_SITE", state("POCE020").site}});
        struct Component { const char* job; const char* code; double qty; bool reserved; };
        const Component comps[] = {{"AF26001", "POIM020", 1, true},  {"AF26001", "ELECAB3G15", 20, true},
                                   {"AF26001", "EMBPAL", 1, false},  {"AF26002", "POCE020", 2, true},
                                   {"AF26002", "SEEL01", 1, false},  {"AF26002", "ELECAB3G15", 12, false}};
        for (const Component& c : comps) {
            // All or nothing here, unlike the sales lines: a component is reserved only if the
            // whole quantity is free, and both flags written below follow that result.
            const bool r = c.reserved && available(c.code) >= c.qty;
            if (r) reserve(c.code, c.qty);
            insert(sales_, "TNOM", {{"TNOM_NUMAFF", c.job}, {"TNOM_CodArt", c.code}, {"TNOM_QTE", c.qty},
                                    {"TNOM_MULTR", 1.0}, {"TNOM_Destocke", r ? "R" : ""}, {"TNOM_Affecte", r}});
        }
    }

    // Open orders for every third bought article, delivered in two parts.
    void openPurchaseOrders() {
        if (!purchasing_.isOpen()) return;
        int i = 0;
        for (const State& s : states_) {
            const Article& a = *s.a;
            // The type is tested first, so the counter advances on bought articles alone and picks
            // the first, fourth, seventh and so on of them.
            if (a.type != 'A' || i++ % 3 != 0) continue;
            const QString order = number("C", ++orders_);
            const double qty = std::ceil(2 * a.monthlyUse / a.coef);  // purchase units
            insert(purchasing_, "TCMD", {{"TCMD_NumCmde", order}, {"TCMD_CODFOURN", a.supplier},
                                         {"TCMD_DATLIVRSOUH", today_.addDays(a.leadDays)}, {"TCMD_SITE", s.site}});
            orderLine(a, order, qty, 0, false, std::round(a.price * a.coef * 10000) / 10000, today_.addDays(-3));
            // The first part takes the larger half, and the second follows three weeks later. An
            // order for a single unit gives 1 and 0, and the empty part is skipped.
            const double first = std::ceil(qty / 2);
            const std::pair<double, int> parts[] = {{first, a.leadDays}, {qty - first, a.leadDays + 21}};
            for (const auto& [q, days] : parts) {
                if (q <= 0) continue;
                insert(purchasing_, "TCMD_DETAIL_ECH", {{"TCMD_DETAIL_ECH_NumCmde", order}, {"TCMD_DETAIL_ECH_RefFourn", reference(a)},
                                                        {"TCMD_DETAIL_ECH_Codart", a.code}, {"TCMD_DETAIL_ECH_QteCmde", q},
                                                        {"TCMD_DETAIL_ECH_QteLivr", 0.0},
                                                        {"TCMD_DETAIL_ECH_DATECH", today_.addDays(days)}});
            }
        }
        // Two requests typed by the buyers, not yet ordered.
        const std::pair<const char*, double> requests[] = {{"MATINOX50", 2}, {"ELECAB3G15", 1}};
        for (const auto& [code, qty] : requests) {
            const State& s = state(code);
            insert(purchasing_, "TDEM", {{"TDEM_CODART", code}, {"TDEM_QTE", qty}, {"TDEM_ORI", "M"},
                                         {"TDEM_codFour", s.a->supplier}, {"TDEM_Ref", reference(*s.a)},
                                         {"TDEM_Pun", s.a->price * s.a->coef}, {"TDEM_DatDem", today_.addDays(-2)},
                                         {"TDEM_DatLivrSouh", today_.addDays(30)}, {"TDEM_Initoper", "JM"}, {"TDEM_Site", s.site}});
        }
    }

    void writeArticles() {
        for (const State& s : states_) {
            const Article& a = *s.a;
            const QString code = a.code;
            const bool integral = QLatin1String(a.unit) == QLatin1String("U");
            // Use during the lead time plus a quarter of a month: 400 a month with 10 days gives
            // 133.3 + 100, rounded to 233. The maximum written below is three times that, 699.
            const double minStock = rounded(a, a.monthlyUse * a.leadDays / 30.0 + a.monthlyUse / 4);
            Row row = {{"TARTI_CODART", code}, {"TARTI_LIBART", a.label}, {"TARTI_TYPE", QString(QChar(a.type))},
                       {"TARTI_SOUS_TYPE", subType(a)}, {"TARTI_DATCREA", start_.addDays(-400)},
                       {"TARTI_DATMAJ", today_.addDays(-30)}, {"TARTI_UNST_LIB", a.unit},
                       {"TARTI_UNACH_LIB", *a.purchaseUnit ? a.purchaseUnit : a.unit}, {"TARTI_UNACH_COEF", a.coef},
                       {"TARTI_QteEnt", integral}, {"TARTI_FOURN", a.supplier}, {"TARTI_DL", a.leadDays},
                       {"TARTI_QTEDISP", rounded(a, s.stock - s.reserved)}, {"TARTI_QTERES", s.reserved},
                       {"TARTI_PMP", s.pmp}, {"TARTI_STKMIN", minStock}, {"TARTI_STKMAXI", rounded(a, minStock * 3)},
                       {"TARTI_QTEECO", rounded(a, 3 * a.monthlyUse)}, {"TARTI_GestLots", s.lots}, {"TARTI_Site", s.site},
                       {"TARTI_ALLEE", s.places[0].aisle}, {"TARTI_POSTE", s.places[0].position},
                       {"TARTI_DatDernInv", start_}, {"TARTI_NRU", "95"}, {"TARTI_INITOPER", "JM"},
                       {"TARTI_PVU1", a.salePrice}, {"TARTI_PVU2", std::round(a.salePrice * 92) / 100}};
            if (a.type == 'A') {
                row.push_back({"TARTI_IMPUT", code.startsWith("MAT") ? "601000" : code.startsWith("EMB") ? "602600" : "602100"});
                if (code.startsWith("ROUL")) row.push_back({"TARTI_FOURN2", "VISALP"});
                // "AC" combines two of the one-letter codes that writeReference puts into TINDQ.
                if (code.startsWith("MAT") || code.startsWith("JNT")) row.push_back({"TARTI_CODINDQ", code.startsWith("MAT") ? "AC" : "A"});
            } else {
                row.push_back({"TARTI_NUMPLAN", "PL-" + code + "-C"});
                row.push_back({"TARTI_COUT_LANC", 60.0});
                row.push_back({"TARTI_QTE_LANC", rounded(a, 2 * a.monthlyUse)});
            }
            if (code.startsWith("MAT") || code.startsWith("PIE")) row.push_back({"TARTI_USER1", code.contains("BRZ") || code.startsWith("PIEROU") ? "Bronze" : "Inox 304L"});
            insert(product_, "TARTI", row);
            // Two plan changes, A to B and then B to C; the last one has to end on the plan number
            // given to the article above.
            if (a.type == 'F' && !a.kit) {
                insert(product_, "THISTNP", {{"THISTNP_CODART", code}, {"THISTNP_DATE", today_.addDays(-300)},
                                             {"THISTNP_ANCIEN", "PL-" + code + "-A"}, {"THISTNP_NOUVEAU", "PL-" + code + "-B"}});
                insert(product_, "THISTNP", {{"THISTNP_CODART", code}, {"THISTNP_DATE", today_.addDays(-90)},
                                             {"THISTNP_ANCIEN", "PL-" + code + "-B"}, {"THISTNP_NOUVEAU", "PL-" + code + "-C"}});
            }
        }
    }

    void writeLinks() {
        std::map<std::pair<QString, QString>, int> order;  // position within each bill
        for (const Link& l : links()) {
            // A new map entry starts at 0, so each bill runs 10, 20, 30 and a variant starts again
            // at 10. Expired links and all variants are written too, unlike in produce.
            const int n = (order[{l.parent, l.parentVariant}] += 10);
            insert(product_, "TLIEN", {{"TLIEN_PERE", l.parent}, {"TLIEN_VARPERE", l.parentVariant}, {"TLIEN_FILS", l.child},
                                       {"TLIEN_VARFILS", "00"}, {"TLIEN_QTEUNI", l.quantity},
                                       {"TLIEN_DebApplic", l.startDaysAgo < 0 ? Value::null() : Value(today_.addDays(-l.startDaysAgo))},
                                       {"TLIEN_FinApplic", l.endDaysAgo < 0 ? Value::null() : Value(today_.addDays(-l.endDaysAgo))},
                                       {"TLIEN_NUMORD", n}, {"TLIEN_Oblig", true}});
        }
    }

    void writeStock() {
        // Relies on the date order set at the end of simulateYear for the order of insertion.
        for (const Movement& m : movements_)
            insert(product_, "TMVTS", {{"TMVTS_CODART", m.code}, {"TMVTS_CODMVT", QString(QChar(m.kind))}, {"TMVTS_DATE", m.date},
                                       {"TMVTS_QTE", m.qty}, {"TMVTS_PU", m.price}, {"TMVTS_IMP1", m.imp1}, {"TMVTS_IMP2", m.imp2},
                                       {"TMVTS_LOT", m.lot}, {"TMVTS_Nature", m.nature}, {"TMVTS_site1", m.place.site},
                                       {"TMVTS_MAG1", m.place.code()}});
        for (const State& s : states_) {
            if (s.lots) {
                std::map<int, double> perLot;
                // Adds up what remains in each lot; used-up lots stay in the map with 0 and are
                // left out below.
                for (const Bucket& b : s.buckets) perLot[b.lot] += b.qty;
                for (const auto& [lot, q] : perLot)
                    if (q > 0) insert(product_, "TARTIS", {{"TARTIS_CODART", s.a->code}, {"TARTIS_LOT", lot}, {"TARTIS_QTE", q}});
            }
            if (!options_.multiLocation) continue;
            // Without location rows an article holds its stock at its default
            // place, so rows are written only where locations are managed.
            std::map<std::pair<int, int>, double> perPlace;
            // Keyed by place and lot, so entries without lots at the same place merge into one
            // row.
            for (const Bucket& b : s.buckets) perPlace[{b.place, b.lot}] += b.qty;
            for (const auto& [key, q] : perPlace) {
                if (q <= 0) continue;
                const Place& p = s.places[key.first];
                insert(product_, "TARTI_LOC", {{"TARTI_LOC_Codart", s.a->code}, {"TARTI_LOC_Site", p.site},
                                               {"TARTI_LOC_Allee", p.aisle}, {"TARTI_LOC_Poste", p.position},
                                               {"TARTI_LOC_lot", key.second}, {"TARTI_LOC_QTE", q},
                                               {"TARTI_LOC_DatDernInv", start_}});
            }
        }
    }

    const SuiteFolder& folder_;
    const SuiteOptions& options_;
    // Declared in this order because start_ is computed from today_, and members are initialised
    // in order of declaration.
    const QDate today_, start_;
    db::Database file_;  // the product database
    Base product_, purchasing_, production_, sales_;
    std::vector<State> states_;
    QHash<QString, int> index_;
    std::vector<Movement> movements_;
    Sequence seq_;
    // Increased before use, so the first numbers end in 26001. Simulated and open documents draw
    // on the same counters.
    int orders_ = 26000, ofs_ = 26000, deliveries_ = 26000;
    // Set by simulateYear and read by receive for the price rise; it keeps 11 after the loop, so
    // the later cable receipt is priced as in the last period.
    int month_ = 0;
};

}  // namespace

void writeDemoFirm(const SuiteFolder& folder, const SuiteOptions& options) { DemoWriter(folder, options).run(); }

}  // namespace suite
