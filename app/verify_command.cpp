// The check of a record as a command: the record and the lists from files,
// the report to standard output. Kept apart from app/verify.cpp, which the
// tests run on lists in memory.
//
// Each draw's names are looked for in the file its line names (ZELTO.ZLT,
// the file it was copied from, or the path given with --list then), and in
// the --list FILE given to --verify, read both as a list of your own and as
// a ZELTO.ZLT list. A draw with a fingerprint takes only a file with exactly
// its names; one of an older Zelto the named file as it is.
#include "app/verify_command.h"

#include <array>
#include <memory>
#include <string>

#include "app/verify.h"
#include "names/list_loader.h"
#include "names/roster_loader.h"
#include "platform/file_bytes.h"
#include "platform/posix_host.h"

namespace zelto {
namespace {

// The most of a list file that is read, as the program reads a --list file.
constexpr std::size_t list_read_max = 256 * 1024;
constexpr std::size_t lists_max = 16;

enum class Rules : std::uint8_t { list_file, roster };

struct Shelved {
    Rules rules = Rules::list_file;
    std::string path;
    bool usable = false;
    ListLoad load;
    ListDigest digest{};
};

std::string_view base_name(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

class FileShelf final : public ListShelf {
public:
    explicit FileShelf(const CommandLine& command) : command_(command) {}

    ShelfList find(const ListName& name, const ListDigest* digest) override {
        ShelfList found;
        std::string named = name.roster            ? std::string(name.path.view())
                            : !name.source.empty() ? std::string(name.source.view())
                                                   : std::string("ZELTO.ZLT");
        Rules rules = name.roster ? Rules::roster : Rules::list_file;
        const Shelved* own = shelved(rules, named);
        found.where.assign(named.substr(0, 200));
        if (own != nullptr && own->usable && (digest == nullptr || own->digest == *digest)) {
            found.names = &own->load.list;
            return found;
        }
        // The --list FILE given stands in for the named file.
        if (!command_.list_file.empty() && (digest != nullptr || base_name(command_.list_file) == base_name(named))) {
            // Read first by the rules of the list the line names.
            Rules order[] = {rules, rules == Rules::roster ? Rules::list_file : Rules::roster};
            for (Rules r : order) {
                const Shelved* given = shelved(r, command_.list_file);
                if (given == nullptr || !given->usable || (digest != nullptr && given->digest != *digest)) continue;
                found.names = &given->load.list;
                found.elsewhere = true;
                found.where.assign(command_.list_file.substr(0, 120));
                found.where.append(" (the record names ");
                found.where.append(named.substr(0, 120));
                found.where.append(")");
                return found;
            }
        }
        found.where.append(own == nullptr || !own->usable ? ", which is not here" : ", which has other names now");
        return found;
    }

private:
    // The file read by `rules`, once.
    const Shelved* shelved(Rules rules, const std::string& path) {
        for (std::size_t i = 0; i < count_; ++i)
            if (lists_[i]->rules == rules && lists_[i]->path == path) return lists_[i].get();
        if (count_ == lists_max) return nullptr;
        auto s = std::make_unique<Shelved>();
        s->rules = rules;
        s->path = path;
        s->usable = load(*s);
        if (s->usable) s->digest = names_sha256(s->load.list.count, [&](int k) { return s->load.list.name(k); });
        lists_[count_] = std::move(s);
        return lists_[count_++].get();
    }

    bool load(Shelved& s) {
        static std::array<char, list_read_max> bytes;
        FileBytes file = read_file_start(s.path.c_str(), bytes.data(), bytes.size());
        if (file.status != FileBytesStatus::read) return false;
        std::string_view text(bytes.data(), file.size);
        if (file.more) text = text.substr(0, text.rfind('\n') + 1);
        if (s.rules == Rules::list_file) {
            BytesLines lines(text);
            load_list(lines, s.load);
            return true;
        }
        RosterRequest request;
        request.format = roster_format(base_name(s.path));
        request.header = !command_.no_header;
        request.column = command_.column;
        request.heading = command_.heading;
        if (request.format == RosterFormat::lines) request = RosterRequest{};
        return load_roster(text, request, s.load).problem == RosterProblem::none;
    }

    const CommandLine& command_;
    std::array<std::unique_ptr<Shelved>, lists_max> lists_;
    std::size_t count_ = 0;
};

struct StandardOutput final : VerifyOutput {
    int error = 0;
    void line(std::string_view text) override {
        if (error == 0) error = print_out(std::string(text) + "\n");
    }
};

}  // namespace

int verify_draws(const CommandLine& command) {
    static std::array<char, verify_bytes_max> record;
    FileBytes file = read_file_start(command.verify_file.c_str(), record.data(), record.size());
    if (file.status != FileBytesStatus::read) {
        report_error("zelto: " + command.verify_file + ": the record cannot be read\n");
        return 1;
    }
    if (file.more) {
        report_error("zelto: " + command.verify_file +
                     ": the record is longer than 16 MiB; split it at a line that begins a draw\n");
        return 1;
    }
    FileShelf shelf(command);
    StandardOutput out;
    VerifyResult result = verify_record({record.data(), file.size}, shelf, out);
    if (out.error != 0) {
        report_error("zelto: the report cannot be written: " + std::string(error_text(out.error)) + "\n");
        return 1;
    }
    return result.ok ? 0 : 1;
}

}  // namespace zelto
