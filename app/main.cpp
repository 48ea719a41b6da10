// The entry: prepares the terminal and hands over to the program's spine.
#include "app/program.h"
#include "platform/posix_host.h"
#include "platform/temporary_files.h"
#include "terminal/codec.h"

int main(int argc, char** argv) {
    using namespace zelto;
    static PosixHost host;
    if (!host.open_terminal()) {
        report_error(
            "zelto: standard input is not a terminal. Zelto reads keys from the terminal it runs in;\n"
            "start it from a terminal window, without redirecting its input.\n");
        return 1;
    }
    static Console console(host);
    console.start(host.locale_charset());
    remove_stale_temporary_files();
    static Program program(console);
    console.escape_delay_ms = escape_delay_from(host.environment("ZELTO_ESCDELAY"), console.escape_delay_ms);
    read_delay_factor(program.timing, host.environment("MDELAY"));
    Text<1024> tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail.append(" ");
        tail.append(argv[i]);
    }
    if (console.out.encoding() == Encoding::sjis)
        program.command_tail = tail;
    else
        program.command_tail = utf8_text_to_sjis(tail.view());
    run(program);
}
