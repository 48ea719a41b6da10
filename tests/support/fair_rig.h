// The whole program on the fake host, run as a presenter runs it: keys
// typed at their moments of fake time, in the current folder (a test's
// temporary one), with the record of the draws; and what --verify makes of
// that record with the folder's lists in memory.
//
//   test_files::TempFolder temp("zelto-fair");
//   fair_rig::write_list(5);
//   fair_rig::Run run = fair_rig::run_program({.fair = true}, {"r4711\r", "\r", "\r"});
//   fair_rig::Checked checked = fair_rig::verify_file();
//   EXPECT_TRUE(checked.result.ok) << checked.report;
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/fair.h"
#include "app/list_file.h"
#include "app/program.h"
#include "app/verify.h"
#include "tests/support/app_rig.h"
#include "tests/support/files.h"

namespace fair_rig {

// ZELTO.ZLT of `count` names "N1".."Nn" (after a comment line, in Shift-JIS).
inline void write_list(int count) {
    std::string list = "\x96\xbc\x91\x4f\r\n";  // "名前"
    for (int i = 1; i <= count; ++i) list += "N" + std::to_string(i) + "\r\n";
    test_files::put_file("ZELTO.ZLT", list);
}

struct Setup {
    bool fair = false;
    std::optional<std::int32_t> room;  // --room-number
    std::string record = "draws.tsv";
    std::uint64_t secret = 0x5eed;     // the random source's state: the seeds and salts
    std::int64_t day_start_s = 36000;  // the clock's time of day at the start (10:00)
};

struct Run {
    bool ended = false;  // by the menu; otherwise it was stopped while it waited, as a kill stops it
    int status = -1;
    std::int64_t end_s = 0;  // the time of day it got to
    std::string screen;      // the output, for a failing test's message
};

// Each key (or string of keys) comes `gap_us` after the one before, the first
// one `gap_us` after the start; with `end`, Esc and Esc end the program after
// them. Without, the program stops where it waits next, as if killed.
inline Run run_program(const Setup& setup, const std::vector<std::string>& keys, bool end = false,
                       std::int64_t gap_us = 6000000) {
    test_app::AppRig app;
    app.host.day_start_s = setup.day_start_s;
    app.host.secret_state = setup.secret;
    app.p.settings.record_file = setup.record;
    app.p.settings.fair = setup.fair || setup.room.has_value();
    if (setup.room) app.p.settings.room_number = zelto::RoomNumber{*setup.room};
    std::int64_t at = 0;
    for (const std::string& k : keys) app.host.type_at(at += gap_us, k);
    if (end) {
        app.host.type_at(at += gap_us, "\x1b");
        app.host.type_at(at += gap_us, "\x1b");
    }
    app.host.give_up_us = at + 3 * gap_us;
    Run run;
    try {
        zelto::run(app.p);
    } catch (const zelto::FakeHost::Exit& e) {
        run.ended = true;
        run.status = e.status;
    } catch (const zelto::FakeHost::Timeout&) {
        run.ended = false;
    }
    run.end_s = setup.day_start_s + app.host.now / 1000000 + 1;
    run.screen = app.host.output;
    return run;
}

// The lists of the folder, in memory: ZELTO.ZLT and any *.ZLT by name.
struct MemoryShelf final : zelto::ListShelf {
    std::vector<std::pair<std::string, std::unique_ptr<zelto::ListLoad>>> lists;

    void add(const std::string& name, const std::string& bytes) {
        auto load = std::make_unique<zelto::ListLoad>();
        zelto::BytesLines lines(bytes);
        zelto::load_list(lines, *load);
        lists.emplace_back(name, std::move(load));
    }
    zelto::ShelfList find(const zelto::ListName& name, const zelto::ListDigest* digest) override {
        zelto::ShelfList found;
        std::string_view wanted = name.roster           ? name.path.view()
                                  : name.source.empty() ? std::string_view("ZELTO.ZLT")
                                                        : name.source.view();
        found.where.assign(wanted);
        for (auto& [n, load] : lists)
            if (n == wanted && (digest == nullptr || zelto::list_digest_of(load->list) == *digest))
                found.names = &load->list;
        return found;
    }
};

struct Collected final : zelto::VerifyOutput {
    std::vector<std::string> lines;
    void line(std::string_view text) override { lines.emplace_back(text); }
};

struct Checked {
    zelto::VerifyResult result;
    std::vector<std::string> lines;
    std::string report;  // every line, for a failing test's message
    // The record's line of the first problem said; 0 for none.
    int first_problem_line() const {
        for (const std::string& l : lines)
            if (l.starts_with("line ")) return std::stoi(l.substr(5));
        return 0;
    }
};

inline Checked verify_bytes(const std::string& record, MemoryShelf& shelf) {
    Collected out;
    Checked c;
    c.result = zelto::verify_record(record, shelf, out);
    c.lines = out.lines;
    for (const std::string& l : out.lines) c.report += l + "\n";
    return c;
}

// The record checked against ZELTO.ZLT as it is now.
inline Checked verify_file(const std::string& record_name = "draws.tsv") {
    MemoryShelf shelf;
    shelf.add("ZELTO.ZLT", test_files::file_bytes("ZELTO.ZLT"));
    return verify_bytes(test_files::file_bytes(record_name), shelf);
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        out.push_back(text.substr(at, end - at));
    return out;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

}  // namespace fair_rig
