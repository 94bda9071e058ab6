// The four-letter password code and its inverse, and the one-way form.

#include "access/MDP.h"
#include "access/PasswordHash.h"

#include <QSet>
#include <gtest/gtest.h>

#include <stdexcept>

using accessctl::Code_MDP;
using accessctl::Decode_MDP;

TEST(Code_MDP, four_capital_letters_give_a_positive_code_that_decodes_back) {
    const char* words[] = {"AAAA", "ZZZZ", "ABCD", "QUOR", "AZAZ", "ZAZA", "MDPX", "NOLU"};
    QSet<std::int32_t> codes;
    for (const char* w : words) {
        SCOPED_TRACE(w);
        const QString word = QString::fromLatin1(w);
        const std::int32_t code = Code_MDP(word);
        EXPECT_GT(code, 0);
        EXPECT_EQ(Decode_MDP(code), word);
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), int(std::size(words)));  // two different words never share a code
}

TEST(Code_MDP, every_other_text_is_refused) {
    const char* refused[] = {
        "",       // empty
        "ABC",    // three letters
        "ABCDE",  // five letters
        "abcd",   // lower case
        "ABcD",   // one lower-case letter
        "AB1D",   // a digit
        "AB D",   // a blank
        " ABC",   // a leading blank
        "ABC@",   // the character before A
        "ABC[",   // the character after Z
        "ÉTÉS",   // accented capitals
        "ABCÀ",
        "ÆBCD",
        "AB-D",
    };
    for (const char* t : refused) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Code_MDP(QString::fromUtf8(t)), -1);
    }
}

TEST(Code_MDP, the_same_letters_in_another_order_give_another_code) {
    // Every order of four different letters, and of letters that repeat.
    for (const char* letters : {"ABCD", "QUOR", "AABB"}) {
        SCOPED_TRACE(letters);
        std::string s = letters;
        std::sort(s.begin(), s.end());
        QSet<std::int32_t> codes;
        int orders = 0;
        do {
            ++orders;
            const QString word = QString::fromStdString(s);
            codes.insert(Code_MDP(word));
            EXPECT_EQ(Decode_MDP(Code_MDP(word)), word);
        } while (std::next_permutation(s.begin(), s.end()));
        EXPECT_EQ(codes.size(), orders);
    }
}

TEST(Code_MDP, the_whole_range_round_trips_and_other_numbers_decode_to_nothing) {
    QSet<std::int32_t> codes;
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b)
            for (char c = 'A'; c <= 'Z'; c += 5)
                for (char d = 'A'; d <= 'Z'; d += 3) {
                    const QString word = QString::fromLatin1(std::string{a, b, c, d});
                    const std::int32_t code = Code_MDP(word);
                    ASSERT_GT(code, 0) << word.toStdString();
                    ASSERT_EQ(Decode_MDP(code), word);
                    codes.insert(code);
                }
    EXPECT_EQ(codes.size(), 26 * 26 * 6 * 9);
    // Numbers that no word gives (a one-way row's key among them) are no password.
    for (std::int32_t n : {-1, -2, 0, 1, 999, 1000, std::numeric_limits<std::int32_t>::max()}) EXPECT_EQ(Decode_MDP(n), QString()) << n;
}

TEST(PasswordHash, the_one_way_form_verifies_its_word_only_and_is_salted) {
    const QString stored = accessctl::hashPassword(QStringLiteral("QUOR"));
    EXPECT_TRUE(accessctl::isHashedForm(stored));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$scrypt$ln=15,r=8,p=1$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("QUOR")));
    EXPECT_FALSE(stored.contains(QString::number(Code_MDP(QStringLiteral("QUOR")))));
    EXPECT_TRUE(accessctl::verifyPassword(QStringLiteral("QUOR"), stored));
    for (const char* wrong : {"QUOS", "ROUQ", "quor", "", "QUORQ"}) EXPECT_FALSE(accessctl::verifyPassword(QString::fromLatin1(wrong), stored)) << wrong;

    // A fresh salt each time: the same word never gives the same form.
    const QString again = accessctl::hashPassword(QStringLiteral("QUOR"));
    EXPECT_NE(again, stored);
    EXPECT_TRUE(accessctl::verifyPassword(QStringLiteral("QUOR"), again));

    EXPECT_THROW(accessctl::hashPassword(QStringLiteral("quor")), std::invalid_argument);
}

TEST(PasswordHash, a_damaged_or_extravagant_stored_form_matches_nothing) {
    const QString good = accessctl::hashPassword(QStringLiteral("ABCD"));
    const QStringList parts = good.split(QLatin1Char('$'));  // "", scrypt, cost, salt, hash
    const QString salt = parts[3], hash = parts[4];
    const QString forms[] = {
        QString(),
        QString::number(Code_MDP(QStringLiteral("ABCD"))),  // a code is not a one-way form
        QStringLiteral("$scrypt$ln=15,r=8,p=1$") + salt,     // no hash
        QStringLiteral("$scrypt$ln=15,r=8,p=1$%1$%2$").arg(salt, hash),
        QStringLiteral("$scrypt$ln=14,r=8,p=1$%1$%2").arg(salt, hash),  // another cost
        QStringLiteral("$scrypt$ln=30,r=8,p=1$%1$%2").arg(salt, hash),  // far too costly: refused unread
        QStringLiteral("$scrypt$ln=15,r=99,p=1$%1$%2").arg(salt, hash),
        QStringLiteral("$scrypt$ln=15,r=8,p=9$%1$%2").arg(salt, hash),
        QStringLiteral("$scrypt$ln=x,r=8,p=1$%1$%2").arg(salt, hash),
        QStringLiteral("$scrypt$ln=15,r=8,p=1$%1$%2").arg(salt, QStringLiteral("!!notbase64!!")),
        QStringLiteral("$scrypt$ln=15,r=8,p=1$%1$%2").arg(salt, hash.left(10)),
        QStringLiteral("$pbkdf2$ln=15,r=8,p=1$%1$%2").arg(salt, hash),
    };
    for (const QString& f : forms) EXPECT_FALSE(accessctl::verifyPassword(QStringLiteral("ABCD"), f)) << f.toStdString();
    EXPECT_TRUE(accessctl::verifyPassword(QStringLiteral("ABCD"), good));
}
