#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/OutputFile.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
    // Whatever escapes the game (a file-system error nobody foresaw) is still one line and the
    // exit code of a refusal, never an abort.
    try {
        const ParseResult parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (parsed.kind == ParseResult::Kind::Exit) {
            std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
            return parsed.exitCode;
        }
        return RunGame(parsed.options, stdout, stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "idlerpg: %s\n", OneLine(e.what()).c_str());
    } catch (...) {
        std::fprintf(stderr, "idlerpg: stopped by an unexpected error\n");
    }
    return 2;
}
