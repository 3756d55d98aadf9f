// Address text, ranges and ledger locations.
#include <gtest/gtest.h>

#include "ledger/LedgerLocation.h"
#include "ledger/LedgerReport.h"
#include "ledger/MacRecord.h"
#include "ledger/MacText.h"

namespace tessra::ledger {
namespace {

TEST(LedgerMacText, ParsesColonsOrTwelveDigits) {
    const struct {
        const char* text;
        std::optional<Mac> mac;
    } cases[] = {
        {"0A:5C:3E:00:00:01", 0x0A5C3E000001},
        {"0a5c3e10ffff", 0x0A5C3E10FFFF},
        {" ff:ff:ff:ff:ff:ff ", kLastMac},
        {"0A:5C:3E:00:00", {}},
        {"0A-5C-3E-00-00-01", {}},
        {"0A:5C:3E:00:0:001", {}},
        {"0A:5C:3E:00:00:0G", {}},
        {"+A5C3E000001", {}},
        {"0x5C3E000001", {}},
        {"0A5C3E0000012", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseMac(QString(c.text)), c.mac) << c.text;
    EXPECT_EQ(macText(0x0A5C3E10FF0F), "0A:5C:3E:10:FF:0F");
}

TEST(LedgerMacText, ParsesRanges) {
    EXPECT_EQ(parseMacRange(u"0A:5C:3E:00:00:00-0A:5C:3E:10:FF:FF"), kDefaultRange);
    EXPECT_EQ(parseMacRange(u"0a5c3e000005 - 0a5c3e000005"),
              (MacRange{0x0A5C3E000005, 0x0A5C3E000005}));
    for (const char16_t* bad : {u"0A5C3E000002-0A5C3E000001", u"0A5C3E000002", u"-0A5C3E000002"})
        EXPECT_FALSE(parseMacRange(bad)) << QString::fromUtf16(bad).toStdString();
}

// Every part of a parsed location in one line.
std::string parts(const QString& text) {
    const auto l = parseLedgerLocation(text);
    if (!l.ok()) return l.error.toStdString();
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(l->engine == Engine::Sqlite ? "sqlite" : "pg", l->path, l->host)
        .arg(l->port)
        .arg(l->user, l->password, l->database, l->shown)
        .toStdString();
}

TEST(LedgerLocationText, ReadsFilesAndPostgresUrls) {
    const char* const cases[][2] = {
        {" C:/data/ledger.sqlite ", "sqlite|C:/data/ledger.sqlite||-1||||C:/data/ledger.sqlite"},
        {"postgresql://ann:s%40cret@db.example:5433/ledger",
         "pg||db.example|5433|ann|s@cret|ledger|postgresql://ann:***@db.example:5433/ledger"},
        {"postgres:///ledger?host=/tmp/pg&port=6000&user=bob&password=x",
         "pg||/tmp/pg|6000|bob|x|ledger|postgresql://bob:***@:6000/ledger?host=/tmp/pg"},
        {"postgresql://%2Frun%2Fpg/ledger?dbname=other",
         "pg||/run/pg|-1|||other|postgresql:///other?host=/run/pg"},
        {"postgresql://[::1]:5432", "pg||::1|5432||||postgresql://[::1]:5432/"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parts(text), expected) << text;
    EXPECT_EQ(parseLedgerLocation("postgresql:///l?sslmode=require")->options,
              (QStringList{"sslmode='require'", "connect_timeout='10'"}));
}

TEST(LedgerLocationText, RefusesBadLocations) {
    for (const char* bad : {"", "  ", "mysql://host/db", "postgresql://host:0/db",
                            "postgresql:///db?port=70000", "postgresql:///db?options=a;b"}) {
        const auto parsed = parseLedgerLocation(bad);
        EXPECT_FALSE(parsed.ok()) << bad;
        EXPECT_FALSE(parsed.error.isEmpty()) << bad;
    }
}

TEST(LedgerLocationText, ExplicitBeatsEnvironmentBeatsDefault) {
    const QByteArray saved = qgetenv(kLedgerVariable);
    qunsetenv(kLedgerVariable);
    EXPECT_EQ(resolveLedgerLocation(), defaultLedgerPath());
    EXPECT_TRUE(defaultLedgerPath().endsWith("/tessra/ledger.sqlite"));
    qputenv(kLedgerVariable, "/from/environment");
    EXPECT_EQ(resolveLedgerLocation(), "/from/environment");
    EXPECT_EQ(resolveLedgerLocation("/given"), "/given");
    qputenv(kLedgerVariable, saved);
}

// Per hour, recipe and station, by reason; CSV quoted per RFC 4180. Written
// and abandoned rows are no unit's end; an unfinished unit is not done.
TEST(LedgerReportText, CountsUnitsAndQuotesCsv) {
    const auto at = [](const char* time, MacState state, const char* note, const char* unit = "") {
        MacRecord r;
        r.unit = unit;
        r.time = *parseFilterTime(time, false);
        r.state = state;
        r.stateName = stateText(state);
        r.recipe = "line-7";
        r.station = "a,b";
        r.note = note;
        return r;
    };
    const QList<MacRecord> rows{
        at("2026-12-07T10:05Z", MacState::Verified, ""),
        at("2026-12-07T10:55Z", MacState::Failed, "read back, \"x\""),
        at("2026-12-07T11:00Z", MacState::Failed, "read back, \"x\""),
        at("2026-12-07T11:01Z", MacState::Written, "w"),
        at("2026-12-07T11:02Z", MacState::Abandoned, "a"),
        at("2026-12-07T11:03Z", MacState::Verified, "stopped", "unfinished"),
        at("2026-12-07T11:04Z", MacState::Verified, "", "done"),
        at("2026-12-08T00:00Z", MacState::Verified, "")};
    RecordFilter until;
    until.until = parseFilterTime("2026-12-07", true);
    const LedgerReport report = buildReport(filtered(rows, until));
    EXPECT_EQ(reportCsv(report),
              (QStringList{"kind,hour,recipe,station,done,not-done,reason",
                           "units,2026-12-07T10:00Z,line-7,\"a,b\",1,1,",
                           "units,2026-12-07T11:00Z,line-7,\"a,b\",1,2,",
                           "failure,,,,,2,\"read back, \"\"x\"\"\"", "failure,,,,,1,stopped"}));
}

}  // namespace
}  // namespace tessra::ledger
