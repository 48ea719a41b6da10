// bench: the CPU time and bytes of one picture of a name over the field
// (drawn by the font once, then encoded), at a few cell sizes, in sixel and
// in kitty's protocol.
#include <cstdio>
#include <ctime>

#include "screens/big_letters.h"
#include "screens/name_picture.h"

namespace {

double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main() {
    using namespace zelto;
    for (GraphicsProtocol protocol : {GraphicsProtocol::sixel, GraphicsProtocol::kitty})
        for (CellPixels cell : {CellPixels{10, 20}, CellPixels{10, 19}, CellPixels{20, 40}, CellPixels{48, 96}}) {
            NamePictures pictures;
            if (!pictures.start({protocol, cell})) return 1;
            for (const char* name : {"齋藤 結衣", "ALEXANDER"}) {
                constexpr int runs = 20;
                NameLetters letters_of(name);
                double start = cpu_ms();
                for (int i = 0; i < runs; ++i) pictures.set_letters(letters_of.view());
                double letters = (cpu_ms() - start) / runs;
                std::size_t bytes = 0;
                start = cpu_ms();
                for (int i = 0; i < runs; ++i) bytes = pictures.encode(Style::reverse, Backgrounds::codes, 7).size();
                double encode = (cpu_ms() - start) / runs;
                std::printf("%-5s cell %2dx%-3d %-16s font %6.2f ms  encode %6.2f ms  %8zu bytes\n",
                            protocol == GraphicsProtocol::kitty ? "kitty" : "sixel", cell.width, cell.height, name,
                            letters, encode, bytes);
            }
        }
}
