#pragma once
// The rules an entry of the article-code composer must follow, by the type of
// its segment: "C" a text of exactly the segment's length, "N" a number of
// digits and a point, with the segment's decimals, filled with zeros up to
// the segment's length; any other type is free.

#include <QString>

namespace services {

struct SegmentCheck {
    bool ok = true;
    QString message;  // what is shown when the entry is refused (translated)
    QString text;     // what the entry box holds afterwards
};

// Checks an entry of a segment of that type, length and decimals (the last
// two as the composer holds them, in text; a length that is not a number is
// not tested). A number entry is trimmed and completed even when a later
// test refuses it.
SegmentCheck checkSegment(const QString& type, const QString& length, const QString& decimals, const QString& entry);

}  // namespace services
