// Starts the programs a benchmark compares, on its behalf, and reports how
// each ended. A process's peak resident size starts from the memory of
// the process it was started from, so a benchmark that holds a mailbox
// would lend its own size to every program it starts; this small program,
// started once, has almost none to lend.
//
// Reads requests on standard input, each ended by \x1e: the program and
// its arguments separated by \x1f. Answers each on standard output when the
// program has ended: "STATUS CPU_MS PEAK_KB", STATUS being the exit status,
// or -1 when it did not end normally.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

int main()
{
    std::string request;
    for (int c; (c = std::getchar()) != EOF;)
    {
        if (c != '\x1e')
        {
            request += char(c);
            continue;
        }
        std::vector<std::string> args(1);
        for (const char ch : request)
        {
            if (ch == '\x1f')
                args.emplace_back();
            else
                args.back().push_back(ch);
        }
        request.clear();
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int status = 0;
        rusage usage{};
        if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
            ::wait4(pid, &status, 0, &usage) != pid)
            status = -1;
        posix_spawn_file_actions_destroy(&actions);
        const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
        std::printf("%d %.3f %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                    ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_maxrss);
        std::fflush(stdout);
    }
    return 0;
}
