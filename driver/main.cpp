// The entry: prepares the console and hands over to the program's spine.
#include "driver/run.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/services.h"

int main(int argc, char** argv) {
    using namespace zelto;
    // Comes first, so that a refused start returns before the console is prepared or stale files
    // are removed.
    if (!host::open_terminal()) {
        host::report_error(
            "zelto: standard input is not a terminal. Zelto reads keys from the terminal it runs in;\n"
            "start it from a terminal window, without redirecting its input.\n");
        return 1;
    }
    console_start();
    remove_stale_temporary_files();
    read_delay_factor(host::environment("MDELAY"));
    Text<1024> tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail.append(" ");
        tail.append(argv[i]);
    }
    // Must precede `run`, which parses the options from this tail and does not return; the parser
    // compares Shift-JIS text, hence the conversion.
    set_command_tail(terminal_text_to_sjis(tail.view()).view());
    run();
}
