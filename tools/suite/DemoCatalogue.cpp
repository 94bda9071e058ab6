/*
 * Holds the demo firm's master data as constant tables, each built on the first call of its
 * function and handed out by const reference for the rest of the run. Rows refer to each other by
 * code, not by pointer: an article names its supplier, and a link names its parent and child
 * articles. Nothing here checks those references, so a renamed code has to be changed in every
 * table that uses it. Row order carries meaning too, because the writer derives storage places and
 * bill positions from it.
 */
#include "DemoCatalogue.h"

namespace suite::demo {

// The segments describe how an article code continues after the family code, and their lengths
// must fit the codes used in articles(). VISTH06X020 is VIS, then TH (2), 06 (2), the constant X
// (1) and 020 (3). A counter width other than 0 adds a running number at the end: MOT07501 is MOT,
// 075 for 750 W in tens of watts, then the two-digit counter 01. Some articles, such as GOUP5X30
// and MATINOX30, belong to no family listed here.
const std::vector<Family>& families() {
    // The rows hold plain pointers to string literals, which live as long as the program, so
    // copying a row or keeping a pointer to its text is harmless. The accented texts are UTF-8 and
    // have to be converted as such.
    static const std::vector<Family> f = {
        {"VIS", "Visserie", 0, {{"C", "Type de tête (TH, CH)", 2, 0}, {"N", "Diamètre", 2, 0}, {"K", "X", 1, 0},
                                {"N", "Longueur", 3, 0}}},
        {"ECR", "Écrous", 0, {{"K", "M", 1, 0}, {"N", "Diamètre", 2, 0}}},
        {"RON", "Rondelles", 0, {{"K", "M", 1, 0}, {"N", "Diamètre", 2, 0}}},
        {"ROUL", "Roulements", 0, {{"C", "Référence", 4, 0}}},
        {"JNT", "Joints et garnitures", 3, {{"C", "Matière (NB, VI, ME)", 2, 0}}},
        {"MOT", "Moteurs électriques", 2, {{"N", "Puissance (x10 W)", 3, 0}}},
        {"PIE", "Pièces usinées", 3, {{"C", "Pièce (ARB, ROU, COR...)", 3, 0}}},
        {"SE", "Sous-ensembles", 2, {{"C", "Type (HY, MO, EL)", 2, 0}}},
        {"PO", "Pompes", 0, {{"C", "Gamme (CE, IM, SU)", 2, 0}, {"N", "Débit (m3/h)", 3, 0}}},
    };
    return f;
}

// Each bought article names one of these codes as its main supplier, and the writer also uses
// VISALP directly as the second source for bearings. The first three letters of a code should stay
// distinct, because supplier references are built from them: ROUL6204 is "ROU-ROUL6204" at ROULEX
// and "VIS-ROUL6204" at VISALP. Two suppliers with the same three letters would share a reference
// for the same article.
const std::vector<Supplier>& suppliers() {
    // Only the code, name and city reach the database, and only when the suite has a purchasing
    // database. The codes still appear in the movements and article rows without it, since those
    // are written to the product database.
    static const std::vector<Supplier> s = {
        {"VISALP", "Visserie des Alpes", "Annecy"},
        {"ROULEX", "Roulex Distribution", "Lyon"},
        {"JOINTEC", "Jointec SA", "Villeurbanne"},
        {"MOTELEC", "Motelec Industrie", "Grenoble"},
        {"METAUX38", "Métaux de l'Isère", "Voiron"},
        {"ELECPRO", "Électro Pro", "Chambéry"},
        {"EMBALPACK", "Embal'Pack", "Valence"},
        {"PEINTCO", "Peintures Coloris", "Vienne"},
    };
    return s;
}

// Codes must be unique, because the writer indexes articles by code. The position in the list
// matters as well: it fixes the site, the storage place, whether there is a reserve place and
// which bought articles get an open order, so a row inserted in the middle moves everything after
// it. Bought articles need a supplier and a coefficient above zero, as quantities are divided by
// it. Made articles have an empty supplier and take their price as the cost at which production
// enters stock.
const std::vector<Article>& articles() {
    // Prices are per stock unit, so the coefficient converts them: a box of 100 screws at 0.06
    // costs 6.00, and a 2.88 m2 sheet at 19.00 per m2 costs 54.72. Monthly use drives the
    // simulation: with 400 a month, VISTH06X020 opens at 1000, is bought again below 480, and then
    // arrives in lots of 1200, which is 12 boxes. A sale price above 0 is what makes an article
    // sold: it gets sales prices, weekly deliveries and a monthly production review.
    static const std::vector<Article> a = {
        // Bought: fasteners, sold by boxes of 100.
        {"VISTH06X020", "Vis tête hexagonale M6x20 zinguée", 'A', "U", "BT", 100, 0.06, 0, "VISALP", 10, 400, false, false},
        {"VISTH08X030", "Vis tête hexagonale M8x30 zinguée", 'A', "U", "BT", 100, 0.09, 0, "VISALP", 10, 600, false, false},
        {"VISTH10X040", "Vis tête hexagonale M10x40 inox", 'A', "U", "BT", 100, 0.21, 0, "VISALP", 10, 300, false, false},
        {"VISCH05X016", "Vis CHC M5x16 inox", 'A', "U", "BT", 100, 0.07, 0, "VISALP", 10, 250, false, false},
        {"VISCH06X025", "Vis CHC M6x25 inox", 'A', "U", "BT", 100, 0.08, 0, "VISALP", 10, 200, false, false},
        {"ECRM06", "Écrou hexagonal M6 zingué", 'A', "U", "BT", 100, 0.02, 0, "VISALP", 10, 300, false, false},
        {"ECRM08", "Écrou hexagonal M8 zingué", 'A', "U", "BT", 100, 0.03, 0, "VISALP", 10, 400, false, false},
        {"ECRM10", "Écrou hexagonal M10 inox", 'A', "U", "BT", 100, 0.06, 0, "VISALP", 10, 200, false, false},
        {"RONM08", "Rondelle plate M8", 'A', "U", "BT", 100, 0.01, 0, "VISALP", 10, 500, false, false},
        {"GOUP5X30", "Goupille élastique 5x30", 'A', "U", "BT", 100, 0.04, 0, "VISALP", 10, 120, false, false},
        // Bearings, seals, motors.
        {"ROUL6204", "Roulement à billes 6204 2RS", 'A', "U", "", 1, 3.80, 0, "ROULEX", 15, 60, false, false},
        {"ROUL6205", "Roulement à billes 6205 2RS", 'A', "U", "", 1, 4.60, 0, "ROULEX", 15, 40, false, false},
        {"ROUL6306", "Roulement à billes 6306 2RS", 'A', "U", "", 1, 9.90, 0, "ROULEX", 20, 12, false, false},
        {"JNTNB001", "Joint torique NBR 40x3", 'A', "U", "SAC", 50, 0.35, 0, "JOINTEC", 12, 80, true, true},
        {"JNTNB002", "Joint torique NBR 60x3", 'A', "U", "SAC", 50, 0.48, 0, "JOINTEC", 12, 60, true, true},
        {"JNTVI001", "Joint torique viton 40x3", 'A', "U", "SAC", 50, 1.20, 0, "JOINTEC", 20, 30, true, true},
        {"JNTME001", "Garniture mécanique Ø20", 'A', "U", "", 1, 18.50, 0, "JOINTEC", 25, 25, true, false},
        {"MOT07501", "Moteur 0,75 kW 230/400 V B14", 'A', "U", "", 1, 142.00, 0, "MOTELEC", 30, 10, false, false},
        {"MOT15001", "Moteur 1,5 kW 230/400 V B14", 'A', "U", "", 1, 198.00, 0, "MOTELEC", 30, 8, false, false},
        {"MOT30001", "Moteur 3 kW 400 V B5", 'A', "U", "", 1, 312.00, 0, "MOTELEC", 35, 4, false, false},
        // Raw materials, bought by bars and sheets, lot-managed (certificates).
        {"MATINOX30", "Barre inox 304L Ø30", 'A', "M", "BAR", 3, 21.50, 0, "METAUX38", 20, 6, true, false},
        {"MATINOX50", "Barre inox 304L Ø50", 'A', "M", "BAR", 3, 48.00, 0, "METAUX38", 20, 3, true, false},
        {"MATBRZ40", "Barre bronze CuSn12 Ø40", 'A', "M", "BAR", 3, 64.00, 0, "METAUX38", 25, 5, true, false},
        {"MATTOLE2", "Tôle acier S235 ép. 2 mm", 'A', "M2", "FEU", 2.88, 19.00, 0, "METAUX38", 15, 4, true, false},
        {"MATFONTE1", "Ébauche corps fonte GS petit modèle", 'A', "U", "", 1, 38.00, 0, "METAUX38", 40, 12, true, false},
        {"MATFONTE2", "Ébauche corps fonte GS grand modèle", 'A', "U", "", 1, 61.00, 0, "METAUX38", 40, 8, true, false},
        // Electrical parts.
        {"ELECAB3G15", "Câble H07RN-F 3G1,5", 'A', "M", "COU", 100, 1.35, 0, "ELECPRO", 8, 120, false, false},
        {"ELEBORN", "Bornier 6 bornes", 'A', "U", "", 1, 2.40, 0, "ELECPRO", 8, 25, false, false},
        {"ELECOND20", "Condensateur permanent 20 µF", 'A', "U", "", 1, 6.80, 0, "ELECPRO", 8, 10, false, false},
        {"ELEPRES", "Pressostat 1,4-2,8 bar", 'A', "U", "", 1, 24.00, 0, "ELECPRO", 12, 6, false, false},
        {"ELEFLOT", "Interrupteur à flotteur", 'A', "U", "", 1, 15.50, 0, "ELECPRO", 12, 6, false, false},
        // Packing, paint, paperwork.
        {"EMBCART1", "Carton pompe petit modèle", 'A', "U", "", 1, 2.10, 0, "EMBALPACK", 7, 12, false, false},
        {"EMBCART2", "Carton pompe grand modèle", 'A', "U", "", 1, 3.40, 0, "EMBALPACK", 7, 8, false, false},
        {"EMBPAL", "Palette bois 80x120", 'A', "U", "", 1, 9.00, 0, "EMBALPACK", 7, 4, false, false},
        {"PEIBLEU", "Peinture époxy bleu RAL 5015", 'A', "L", "POT", 5, 14.00, 0, "PEINTCO", 10, 6, true, false},
        {"PEIPRIM", "Primaire anticorrosion", 'A', "L", "POT", 5, 9.50, 0, "PEINTCO", 10, 4, true, false},
        {"ETIQ01", "Plaque signalétique aluminium", 'A', "U", "", 1, 0.90, 0, "ELECPRO", 10, 25, false, false},
        // Made: machined parts.
        {"PIEARB001", "Arbre de pompe Ø20 inox", 'F', "U", "", 1, 24.00, 0, "", 5, 14, true, false},
        {"PIEARB002", "Arbre de pompe Ø25 inox", 'F', "U", "", 1, 31.00, 0, "", 5, 8, false, false},
        {"PIEROU001", "Roue à aubes bronze Ø120", 'F', "U", "", 1, 29.00, 0, "", 6, 14, false, false},
        {"PIEROU002", "Roue à aubes bronze Ø160", 'F', "U", "", 1, 41.00, 0, "", 6, 8, false, false},
        {"PIECOR001", "Corps de pompe usiné petit modèle", 'F', "U", "", 1, 62.00, 0, "", 8, 12, false, false},
        {"PIECOR002", "Corps de pompe usiné grand modèle", 'F', "U", "", 1, 94.00, 0, "", 8, 8, false, false},
        {"PIEFLA001", "Flasque moteur acier", 'F', "U", "", 1, 8.50, 0, "", 4, 14, false, false},
        {"PIECAP001", "Capot de ventilateur", 'F', "U", "", 1, 6.20, 0, "", 4, 14, false, false},
        {"PIEBAG001", "Bague d'usure bronze", 'F', "U", "", 1, 7.40, 0, "", 4, 20, false, false},
        // Made: sub-assemblies and the maintenance kit.
        {"SEHY01", "Ensemble hydraulique petit modèle", 'F', "U", "", 1, 145.00, 0, "", 5, 12, true, false},
        {"SEHY02", "Ensemble hydraulique grand modèle", 'F', "U", "", 1, 212.00, 0, "", 5, 8, false, false},
        {"SEMO01", "Ensemble moteur 0,75 kW", 'F', "U", "", 1, 175.00, 0, "", 4, 9, false, false},
        {"SEMO02", "Ensemble moteur 1,5 kW", 'F', "U", "", 1, 236.00, 0, "", 4, 8, false, false},
        {"SEMO03", "Ensemble moteur 3 kW", 'F', "U", "", 1, 358.00, 0, "", 4, 4, false, false},
        {"SEEL01", "Coffret de commande avec flotteur", 'F', "U", "", 1, 58.00, 0, "", 3, 5, false, false},
        {"KITJOINT", "Kit de joints de maintenance", 'F', "U", "", 1, 4.20, 19.00, "", 2, 10, false, true},
        // Made and sold: pumps.
        {"POCE010", "Pompe centrifuge 10 m3/h 0,75 kW", 'F', "U", "", 1, 345.00, 690.00, "", 10, 6, true, false},
        {"POCE020", "Pompe centrifuge 20 m3/h 1,5 kW", 'F', "U", "", 1, 478.00, 940.00, "", 10, 5, false, false},
        {"POCE040", "Pompe centrifuge 40 m3/h 3 kW", 'F', "U", "", 1, 612.00, 1290.00, "", 12, 3, false, false},
        {"POIM010", "Pompe immergée 10 m3/h avec coffret", 'F', "U", "", 1, 420.00, 860.00, "", 12, 3, false, false},
        {"POIM020", "Pompe immergée 20 m3/h avec coffret", 'F', "U", "", 1, 545.00, 1090.00, "", 12, 2, false, false},
        {"POSU010", "Pompe de surface 10 m3/h", 'F', "U", "", 1, 356.00, 720.00, "", 10, 2, false, false},
    };
    return a;
}

// Parent and variant together identify one bill. The simulation makes variant "00" only; the "01"
// rows are written to the database but consume nothing, so MATINOX50, used in a variant alone, is
// not drawn on by production. The links must not form a loop: making an article makes its missing
// components first, by recursion, and that ends only because each chain reaches a bought article,
// as in POCE010, SEHY01, PIEARB001, MATINOX30.
const std::vector<Link>& links() {
    // Quantities are in the child's stock unit: PIEARB001 takes 0.25 m of bar, so a 3 m bar gives
    // 12 shafts. A child can be reached by several paths, and its uses add up: a POIM010 needs 10
    // m of cable itself and 2.5 m through SEEL01, 12.5 m in all. The order of the rows gives the
    // position within the bill. Successive links must not overlap: the old O-ring ends 183 days
    // ago and the new one starts at 182, so each day has exactly one of them.
    static const std::vector<Link> l = {
        // Machined parts from raw material.
        {"PIEARB001", "00", "MATINOX30", 0.25, -1, -1},
        {"PIEARB002", "00", "MATINOX30", 0.32, -1, -1},
        {"PIEROU001", "00", "MATBRZ40", 0.12, -1, -1},
        {"PIEROU002", "00", "MATBRZ40", 0.18, -1, -1},
        {"PIECOR001", "00", "MATFONTE1", 1, -1, -1},
        {"PIECOR002", "00", "MATFONTE2", 1, -1, -1},
        {"PIEFLA001", "00", "MATTOLE2", 0.09, -1, -1},
        {"PIECAP001", "00", "MATTOLE2", 0.07, -1, -1},
        {"PIEBAG001", "00", "MATBRZ40", 0.03, -1, -1},
        {"PIEBAG001", "01", "MATINOX50", 0.03, -1, -1},  // stainless variant
        // Hydraulic sub-assemblies; the small one changed its O-ring to viton
        // half a year ago.
        {"SEHY01", "00", "PIECOR001", 1, -1, -1},
        {"SEHY01", "00", "PIEROU001", 1, -1, -1},
        {"SEHY01", "00", "PIEARB001", 1, -1, -1},
        {"SEHY01", "00", "PIEBAG001", 1, -1, -1},
        {"SEHY01", "00", "JNTME001", 1, -1, -1},
        {"SEHY01", "00", "ROUL6204", 2, -1, -1},
        {"SEHY01", "00", "VISTH08X030", 6, -1, -1},
        {"SEHY01", "00", "JNTNB001", 2, -1, 183},
        {"SEHY01", "00", "JNTVI001", 2, 182, -1},
        {"SEHY02", "00", "PIECOR002", 1, -1, -1},
        {"SEHY02", "00", "PIEROU002", 1, -1, -1},
        {"SEHY02", "00", "PIEARB002", 1, -1, -1},
        {"SEHY02", "00", "PIEBAG001", 1, -1, -1},
        {"SEHY02", "00", "JNTME001", 1, -1, -1},
        {"SEHY02", "00", "ROUL6205", 2, -1, -1},
        {"SEHY02", "00", "VISTH10X040", 8, -1, -1},
        {"SEHY02", "00", "ECRM10", 8, -1, -1},
        {"SEHY02", "00", "JNTNB002", 2, -1, -1},
        // Motor sub-assemblies.
        {"SEMO01", "00", "MOT07501", 1, -1, -1},
        {"SEMO01", "00", "PIEFLA001", 1, -1, -1},
        {"SEMO01", "00", "PIECAP001", 1, -1, -1},
        {"SEMO01", "00", "ELEBORN", 1, -1, -1},
        {"SEMO01", "00", "ELECOND20", 1, -1, -1},
        {"SEMO01", "00", "VISCH05X016", 4, -1, -1},
        {"SEMO02", "00", "MOT15001", 1, -1, -1},
        {"SEMO02", "00", "PIEFLA001", 1, -1, -1},
        {"SEMO02", "00", "PIECAP001", 1, -1, -1},
        {"SEMO02", "00", "ELEBORN", 1, -1, -1},
        {"SEMO02", "00", "VISCH06X025", 4, -1, -1},
        {"SEMO03", "00", "MOT30001", 1, -1, -1},
        {"SEMO03", "00", "PIEFLA001", 1, -1, -1},
        {"SEMO03", "00", "PIECAP001", 1, -1, -1},
        {"SEMO03", "00", "ROUL6306", 1, -1, -1},
        {"SEMO03", "00", "VISCH06X025", 6, -1, -1},
        {"SEEL01", "00", "ELEPRES", 1, -1, -1},
        {"SEEL01", "00", "ELEFLOT", 1, -1, -1},
        {"SEEL01", "00", "ELEBORN", 1, -1, -1},
        {"SEEL01", "00", "ELECAB3G15", 2.5, -1, -1},
        // The maintenance kit.
        {"KITJOINT", "00", "JNTNB001", 2, -1, -1},
        {"KITJOINT", "00", "JNTNB002", 2, -1, -1},
        {"KITJOINT", "00", "JNTVI001", 1, -1, -1},
        // Pumps; variant 01 of the small centrifugal pump has the 1.5 kW motor.
        {"POCE010", "00", "SEHY01", 1, -1, -1},
        {"POCE010", "00", "SEMO01", 1, -1, -1},
        {"POCE010", "00", "VISTH06X020", 4, -1, -1},
        {"POCE010", "00", "ECRM06", 4, -1, -1},
        {"POCE010", "00", "PEIBLEU", 0.3, -1, -1},
        {"POCE010", "00", "EMBCART1", 1, -1, -1},
        {"POCE010", "00", "ETIQ01", 1, -1, -1},
        {"POCE010", "01", "SEHY01", 1, -1, -1},
        {"POCE010", "01", "SEMO02", 1, -1, -1},
        {"POCE010", "01", "VISTH06X020", 4, -1, -1},
        {"POCE010", "01", "ECRM06", 4, -1, -1},
        {"POCE010", "01", "PEIBLEU", 0.3, -1, -1},
        {"POCE010", "01", "EMBCART2", 1, -1, -1},
        {"POCE010", "01", "ETIQ01", 1, -1, -1},
        {"POCE020", "00", "SEHY02", 1, -1, -1},
        {"POCE020", "00", "SEMO02", 1, -1, -1},
        {"POCE020", "00", "VISTH08X030", 4, -1, -1},
        {"POCE020", "00", "ECRM08", 4, -1, -1},
        {"POCE020", "00", "RONM08", 4, -1, -1},
        {"POCE020", "00", "PEIBLEU", 0.4, -1, -1},
        {"POCE020", "00", "EMBCART2", 1, -1, -1},
        {"POCE020", "00", "ETIQ01", 1, -1, -1},
        {"POCE040", "00", "SEHY02", 1, -1, -1},
        {"POCE040", "00", "SEMO03", 1, -1, -1},
        {"POCE040", "00", "VISTH10X040", 4, -1, -1},
        {"POCE040", "00", "ECRM10", 4, -1, -1},
        {"POCE040", "00", "PEIBLEU", 0.5, -1, -1},
        {"POCE040", "00", "EMBPAL", 1, -1, -1},
        {"POCE040", "00", "ETIQ01", 1, -1, -1},
        {"POIM010", "00", "SEHY01", 1, -1, -1},
        {"POIM010", "00", "SEMO01", 1, -1, -1},
        {"POIM010", "00", "SEEL01", 1, -1, -1},
        {"POIM010", "00", "ELECAB3G15", 10, -1, -1},
        {"POIM010", "00", "GOUP5X30", 2, -1, -1},
        {"POIM010", "00", "EMBCART1", 1, -1, -1},
        {"POIM010", "00", "ETIQ01", 1, -1, -1},
        {"POIM020", "00", "SEHY02", 1, -1, -1},
        {"POIM020", "00", "SEMO02", 1, -1, -1},
        {"POIM020", "00", "SEEL01", 1, -1, -1},
        {"POIM020", "00", "ELECAB3G15", 15, -1, -1},
        {"POIM020", "00", "GOUP5X30", 2, -1, -1},
        {"POIM020", "00", "EMBCART2", 1, -1, -1},
        {"POIM020", "00", "ETIQ01", 1, -1, -1},
        {"POSU010", "00", "SEHY01", 1, -1, -1},
        {"POSU010", "00", "SEMO01", 1, -1, -1},
        {"POSU010", "00", "PEIPRIM", 0.2, -1, -1},
        {"POSU010", "00", "PEIBLEU", 0.3, -1, -1},
        {"POSU010", "00", "EMBCART1", 1, -1, -1},
        {"POSU010", "00", "ETIQ01", 1, -1, -1},
    };
    return l;
}

}  // namespace suite::demo
