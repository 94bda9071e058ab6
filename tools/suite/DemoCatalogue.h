#pragma once
// The fixed part of the demo firm: families and their code segments,
// suppliers, articles and bills of materials. Quantities are per month or
// per unit of the parent; prices per stock unit, in euros.

#include <vector>

namespace suite::demo {

struct Segment {
    const char* type;   // "C", "N" or "K"
    const char* title;  // caption, or the constant of a "K" segment
    int length;
    int decimals;
};

struct Family {
    const char* code;
    const char* label;
    int counterWidth;  // TFAM_MODSAI
    std::vector<Segment> segments;
};

struct Supplier {
    const char* code;
    const char* name;
    const char* city;
};

struct Article {
    const char* code;
    const char* label;
    char type;                 // 'A' bought, 'F' made
    const char* unit;          // stock unit
    const char* purchaseUnit;  // purchase unit ("" when the same)
    double coef;               // stock units per purchase unit
    double price;              // purchase price or cost per stock unit
    double salePrice;          // PVU1, 0 when not sold
    const char* supplier;      // main supplier (bought articles)
    int leadDays;
    double monthlyUse;         // exits per month, in stock units
    bool lots;                 // lot-managed when the suite manages lots
    bool kit;                  // "KIT" sub-type
};

struct Link {
    const char* parent;
    const char* parentVariant;
    const char* child;
    double quantity;
    int startDaysAgo;  // -1: no start; else the link applies from today minus this many days
    int endDaysAgo;    // -1: no end; else the link ends today minus this many days
};

const std::vector<Family>& families();
const std::vector<Supplier>& suppliers();
const std::vector<Article>& articles();
const std::vector<Link>& links();

}  // namespace suite::demo
