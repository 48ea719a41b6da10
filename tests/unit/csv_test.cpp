// The record reader of spreadsheet exports: fields, quoting, line ends and
// the lines it reports, as a table of byte strings and their records.
#include "names/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zelto;

namespace {

using Records = std::vector<std::vector<std::string>>;

// records and lines run in parallel: lines[i] belongs to records[i]. last is the status that ended
// the reading, so it is never CsvStatus::record once read_all returns.
struct Read {
    Records records;
    std::vector<int> lines;  // the line each record begins on
    CsvStatus last;
    int quote_line = 0;
};

Read read_all(std::string_view bytes, char separator = ',') {
    CsvReader reader{bytes, separator};
    CsvRecord record;
    Read out;
    // Any status but record ends the loop before the fields are copied, so what was read of an
    // unterminated record is not added.
    for (;;) {
        out.last = read_record(reader, record);
        if (out.last != CsvStatus::record) break;
        std::vector<std::string> fields;
        // The fields are copied into strings because the next read_record call fills the same
        // record again.
        for (std::size_t i = 0; i < record.fields; ++i) fields.emplace_back(record.field(i));
        out.records.push_back(fields);
        out.lines.push_back(record.line);
    }
    out.quote_line = reader.quote_line;
    return out;
}

struct Case {
    const char* what;
    std::string bytes;
    char separator;
    Records records;
};

// A separator always has a field on both sides, so "," gives two empty fields, while an empty line
// gives a record with one. A line end closes its record and starts no further one: "a,b" with or
// without it is a single record.
const Case cases[] = {
    {"plain fields",
     "番号,氏名,ふりがな\r\n1,山田 花子,やまだ はなこ\r\n",
     ',',
     {{"番号", "氏名", "ふりがな"}, {"1", "山田 花子", "やまだ はなこ"}}},
    {"no line end at the end", "a,b", ',', {{"a", "b"}}},
    {"LF, CR LF and a lone CR", "a\nb\r\nc\rd", ',', {{"a"}, {"b"}, {"c"}, {"d"}}},
    {"empty fields and an empty line", ",a,\n\n,", ',', {{"", "a", ""}, {""}, {"", ""}}},
    {"a quoted comma", "\"Müller, José\",2\n", ',', {{"Müller, José", "2"}}},
    {"doubled quotes", "\"say \"\"hi\"\"\",x\n", ',', {{"say \"hi\"", "x"}}},
    {"a line break inside quotes", "\"one\r\ntwo\",3\nnext\n", ',', {{"one\r\ntwo", "3"}, {"next"}}},
    {"an empty quoted field", "\"\",b\n", ',', {{"", "b"}}},
    {"bytes after the closing quote are kept", "\"ab\"cd,e\n", ',', {{"abcd", "e"}}},
    {"a quote inside an unquoted field is itself", "ab\"c,d\n", ',', {{"ab\"c", "d"}}},
    {"tabs; a comma is text", "番号\t氏名\n1\t佐藤, 太郎\n", '\t', {{"番号", "氏名"}, {"1", "佐藤, 太郎"}}},
    {"a quoted tab in a TSV", "\"a\tb\"\tc\n", '\t', {{"a\tb", "c"}}},
    // Shift-JIS "ソ" is 83 5C and "表" 95 5C: a trail byte may be "\" but never a separator.
    {"Shift-JIS bytes pass as they are", "\x83\x5c,\x95\x5c\r\n", ',', {{"\x83\x5c", "\x95\x5c"}}},
};

TEST(CsvReader, SplitsRecordsAsSpreadsheetProgramsWriteThem) {
    for (const Case& c : cases) {
        Read r = read_all(c.bytes, c.separator);
        // The status is checked too, since the records alone would not show that the reading
        // stopped at an open quote.
        EXPECT_EQ(r.last, CsvStatus::end) << c.what;
        EXPECT_EQ(r.records, c.records) << c.what;
    }
}

TEST(CsvReader, RecordsKnowTheLineTheyBeginOn) {
    Read r = read_all("a\n\"b\nc\nd\",e\nf\r\ng");
    EXPECT_EQ(r.lines, (std::vector<int>{1, 2, 5, 6}));
}

TEST(CsvReader, AnUnterminatedQuoteNamesTheLineItOpenedOn) {
    Read r = read_all("name\nok\n\"open, never\nclosed\nat all\n");
    EXPECT_EQ(r.last, CsvStatus::unterminated_quote);
    EXPECT_EQ(r.quote_line, 3);
    EXPECT_EQ(r.records, (Records{{"name"}, {"ok"}}));
}

TEST(CsvReader, AnOverlongRecordIsCutNotOverrun) {
    // One limit for each record: the first has a single field 100 bytes too long, the second has
    // too many short fields.
    std::string wide(CsvRecord::byte_capacity + 100, 'x');
    std::string many;
    for (std::size_t i = 0; i < CsvRecord::field_capacity + 10; ++i) many += "f,";
    std::string all = wide + "\n" + many + "\nlast\n";
    CsvReader reader{all};
    CsvRecord record;
    ASSERT_EQ(read_record(reader, record), CsvStatus::record);
    EXPECT_TRUE(record.cut);
    EXPECT_EQ(record.field(0).size(), CsvRecord::byte_capacity);
    ASSERT_EQ(read_record(reader, record), CsvStatus::record);
    EXPECT_TRUE(record.cut);
    EXPECT_EQ(record.fields, CsvRecord::field_capacity);
    ASSERT_EQ(read_record(reader, record), CsvStatus::record);
    EXPECT_FALSE(record.cut);
    EXPECT_EQ(record.field(0), "last");
    EXPECT_EQ(record.line, 3);
}

}  // namespace
