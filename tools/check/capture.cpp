// Standard error of a call, through a temporary file (see capture.h).

#include "tools/check/capture.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include <unistd.h>

std::vector<std::string> stderrLinesOf(const std::function<void()>& call) {
    std::fflush(stderr);
    std::cerr.flush();
    FILE* sink = std::tmpfile();
    const int saved = sink ? dup(2) : -1;
    if (saved < 0 || dup2(fileno(sink), 2) < 0) {
        // Nothing to catch with: the messages go out as they are.
        if (saved >= 0)
            close(saved);
        if (sink)
            std::fclose(sink);
        call();
        return {};
    }
    call();
    std::fflush(stderr);
    std::cerr.flush();
    dup2(saved, 2);
    close(saved);

    std::string text;
    std::rewind(sink);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, sink)) > 0)
        text.append(buffer, n);
    std::fclose(sink);

    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}
