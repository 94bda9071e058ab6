#pragma once
// Errors of the data-access layer: a number, as the business code tests it,
// and a description in French, as it is shown to the user.

#include <QString>
#include <stdexcept>

namespace db {

// The error numbers the business code tests or reports.
namespace err {
constexpr int InvalidCall = 5;            // invalid procedure call or argument
constexpr int Overflow = 6;               // value out of the field's range
constexpr int TypeMismatch = 13;
constexpr int ObjectNotSet = 91;          // a database or record set that is not open
constexpr int InvalidUseOfNull = 94;      // a Null read as a typed value
constexpr int TableExists = 3010;
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022;
constexpr int FileNotFound = 3024;
constexpr int ReadOnly = 3027;
constexpr int UpdateWithoutEdit = 3020;
constexpr int NoTransaction = 3034;        // commit or rollback without a transaction
constexpr int DatabaseExists = 3204;
constexpr int FileInUse = 3045;           // opened exclusively elsewhere, or in use
constexpr int CannotOpenFile = 3051;
constexpr int TooFewParameters = 3061;    // unknown column in a statement
constexpr int SyntaxError = 3075;
constexpr int TableNotFound = 3078;
constexpr int FieldTooSmall = 3163;       // text longer than the field's size
constexpr int RecordDeleted = 3167;       // the row was deleted by someone else
constexpr int FieldDefinedTwice = 3191;
constexpr int ChangedByOther = 3197;      // the row was changed by someone else since read
constexpr int NotSupported = 3251;
constexpr int InTransaction = 3246;       // a second file written in one transaction, or attached during one
constexpr int Locked = 3260;              // a lock not obtained within the busy timeout
constexpr int ItemNotFound = 3265;        // no field or index of that name
constexpr int IndexExists = 3284;
constexpr int FieldRequired = 3314;
constexpr int NotADatabase = 3343;
constexpr int ObjectClosed = 3420;
constexpr int InvalidArgument = 3001;
constexpr int Internal = 3000;
}  // namespace err

class Error : public std::runtime_error {
public:
    Error(int number, const QString& description);

    int number() const { return number_; }
    const QString& description() const { return description_; }

    // The standard description of an error number, with an optional detail
    // (a file, field or table name) put in where the text names one.
    static Error make(int number, const QString& detail = {});

private:
    int number_;
    QString description_;
};

}  // namespace db
