// The same script under the headless host and under the Qt host, as a separate process each:
// the same transcript and the program's own exit status, with keys, mouse and scroll requests
// carried out on the real widgets.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"

namespace {

constexpr const char* kScript = R"(type 20 "12"
key enter
click 30
select 50 2
mouse down 3 4
mouse move 10 12
mouse up 10 12
mouse down 500 4
scroll v linedown
scroll v track 5
reply yes
click 10
key esc
)";

// What the probe was sent; the scroll requests are numbered as the platform numbers them.
constexpr const char* kTranscript = R"(dialog 904 open
debug "command 20 setfocus\n"
debug "command 20 change\n"
debug "command 1 clicked\n"
debug "command 20 killfocus\n"
debug "command 30 clicked\n"
debug "command 50 selchange\n"
debug "child down 3,4\n"
debug "child move 10,12\n"
debug "child up 10,12\n"
debug "child vscroll 1 0\n"
debug "child vscroll 4 5\n"
debug "command 10 clicked\n"
msgbox owner=904 caption="probe" buttons=yesno text="続けますか" -> yes
debug "answer yes\n"
debug "command 2 clicked\n"
dialog 904 end 3
exit 3
)";

TEST(ScriptHosts, SameTranscriptAndStatusUnderBothHosts) {
  for (const std::string& host : TestHosts()) {
    RunOptions options;
    options.host = host;
    const ProgramRun run = RunScripted(QT_SCRIPT_PROBE, kScript, options);
    EXPECT_EQ(run.signal, 0) << host;
    EXPECT_EQ(run.status, 3) << host << "\n" << run.errors;
    EXPECT_EQ(run.transcript, kTranscript) << host;
  }
}

}  // namespace
