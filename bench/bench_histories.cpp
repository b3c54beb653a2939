// Bar histories for helixor-calc as a whole process: the seeded files the benchmarks of
// scripts/bench read, and the timer that runs the program on them. No Qt: writing a 2 GB
// history takes seconds, not minutes, and the timer holds nothing but the child it waits for.
//
//   bench_histories minutes FILE ROWS dot|comma   minute bars, 390 a weekday; "dot": commas
//                                                 between fields and a full stop in the prices,
//                                                 "comma": semicolons and a decimal comma
//   bench_histories big FILE BYTES                minute bars round the clock until the file
//                                                 holds BYTES
//   bench_histories folder DIR FILES BARS         FILES daily histories of BARS bars each
//   bench_histories time RUNS warm|cold COMMAND [BASELINE]
//                                                 each command RUNS times through /bin/sh -c,
//                                                 in turn with the baseline ("warm": after one
//                                                 run of each that is not counted), a run that
//                                                 outlasts HELIXOR_BENCH_PROCESS_LIMIT seconds
//                                                 (600) killed with exit 124; prints, tab-
//                                                 separated: the median wall ms, the median
//                                                 peak memory (kB) and the worst exit status of
//                                                 the command, the same of the baseline, and
//                                                 the median of the run-by-run ratios of their
//                                                 wall times
//
// A file is written under a temporary name and renamed once whole, so that a file found under
// its name is complete. The same arguments write the same bytes.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "bench_histories: %s\n", why.c_str());
    std::exit(2);
}

// A small, fast, seeded generator (xorshift64*): the walk needs speed, not quality.
struct Random {
    std::uint64_t s;
    explicit Random(std::uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t next()
    {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 0x2545F4914F6CDD1Dull;
    }
    // A step of -range … +range.
    std::int64_t step(std::int64_t range) { return std::int64_t(next() % std::uint64_t(2 * range + 1)) - range; }
};

// Days since 1970-01-01 to a civil date, and back (the proleptic Gregorian calendar).
void civil(std::int64_t days, int& y, int& m, int& d)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = unsigned(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(std::int64_t(yoe) + era * 400 + (m <= 2));
}

std::int64_t daysOf(int y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

class Writer {
public:
    explicit Writer(const std::string& path) : path_(path), temporary_(path + ".partial")
    {
        file_ = std::fopen(temporary_.c_str(), "wb");
        if (!file_)
            fail("cannot write " + temporary_ + ": " + std::strerror(errno));
        buffer_.reserve(kFlush + 256);
    }
    void text(const char* s) { buffer_.append(s); }
    void text(const char* s, std::size_t n) { buffer_.append(s, n); }
    void put(char c) { buffer_.push_back(c); }
    // Two digits, zero-padded.
    void two(int v)
    {
        buffer_.push_back(char('0' + v / 10));
        buffer_.push_back(char('0' + v % 10));
    }
    void number(std::uint64_t v)
    {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        while (n)
            buffer_.push_back(digits[--n]);
    }
    // Hundredths as a price with two decimals and the given mark.
    void price(std::int64_t cents, char mark)
    {
        number(std::uint64_t(cents / 100));
        buffer_.push_back(mark);
        two(int(cents % 100));
    }
    void endRow()
    {
        buffer_.push_back('\n');
        if (buffer_.size() >= kFlush)
            flush();
    }
    std::uint64_t bytes() const { return written_ + buffer_.size(); }
    void close()
    {
        flush();
        if (std::fclose(file_) != 0 || std::rename(temporary_.c_str(), path_.c_str()) != 0)
            fail("cannot write " + path_ + ": " + std::strerror(errno));
    }

private:
    static constexpr std::size_t kFlush = 1 << 20;
    void flush()
    {
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
            fail("cannot write " + temporary_ + ": " + std::strerror(errno));
        written_ += buffer_.size();
        buffer_.clear();
    }
    std::string path_, temporary_;
    std::FILE* file_ = nullptr;
    std::string buffer_;
    std::uint64_t written_ = 0;
};

struct Shape {
    char separator = ',';
    char mark = '.';
    int minutesPerDay = 390; // from 09:30; 1440: round the clock from 00:00; 0: daily bars
    bool weekdays = true;
    std::int64_t firstDay = daysOf(2000, 1, 3);
    bool volume = true;
};

// A seeded random walk of bars in hundredths, until `rows` bars or `bytes` bytes.
void writeBars(const std::string& path, const Shape& shape, std::uint64_t seed, std::uint64_t rows, std::uint64_t bytes)
{
    Writer out(path);
    const char sep[2] = {shape.separator, 0};
    for (const char* name : {"Date", "Open", "High", "Low", "Close", "Volume"}) {
        if (!shape.volume && std::strcmp(name, "Volume") == 0)
            break;
        if (std::strcmp(name, "Date") != 0)
            out.text(sep);
        out.text(name);
    }
    out.endRow();
    Random rng(seed);
    const std::int64_t base = 1000 + std::int64_t(seed % 19000); // 10.00 … 200.00
    std::int64_t close = base;
    std::int64_t day = shape.firstDay - 1;
    char date[11] = "0000-00-00";
    int minute = shape.minutesPerDay; // the first bar begins a day
    for (std::uint64_t i = 0; i < rows && out.bytes() < bytes; ++i) {
        if (shape.minutesPerDay == 0 || minute == shape.minutesPerDay) {
            minute = 0;
            do
                ++day;
            while (shape.weekdays && ((day + 3) % 7 + 7) % 7 > 4); // 1970-01-01 was a Thursday
            int y, m, d;
            civil(day, y, m, d);
            for (int k = 3, v = y; k >= 0; --k, v /= 10)
                date[k] = char('0' + v % 10);
            date[5] = char('0' + m / 10);
            date[6] = char('0' + m % 10);
            date[8] = char('0' + d / 10);
            date[9] = char('0' + d % 10);
        }
        out.text(date, 10);
        if (shape.minutesPerDay > 0) {
            const int at = (shape.minutesPerDay == 1440 ? 0 : 9 * 60 + 30) + minute;
            out.put(' ');
            out.two(at / 60);
            out.put(':');
            out.two(at % 60);
        }
        ++minute;
        const std::int64_t open = close;
        // Drawn back towards where it began once it has halved or doubled, so that a long
        // history keeps swinging instead of lying flat at a floor.
        const std::int64_t range = std::max<std::int64_t>(2, open / 150);
        const std::int64_t pull = open < base / 2 ? range / 4 + 1 : open > base * 2 ? -(range / 4 + 1) : 0;
        close = std::max<std::int64_t>(50, open + rng.step(range) + pull);
        const std::int64_t high = std::max(open, close) + std::int64_t(rng.next() % std::uint64_t(range / 2 + 1));
        const std::int64_t low = std::max<std::int64_t>(1, std::min(open, close) - std::int64_t(rng.next() % std::uint64_t(range / 2 + 1)));
        for (const std::int64_t p : {open, high, low, close}) {
            out.put(shape.separator);
            out.price(p, shape.mark);
        }
        if (shape.volume) {
            out.put(shape.separator);
            out.number(100 + rng.next() % 100000);
        }
        out.endRow();
    }
    out.close();
}

std::uint64_t count(const char* text)
{
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (!end || *end || v == 0)
        fail(std::string("not a count: ") + text);
    return v;
}

struct Measure {
    double wallMs = 0;
    long peakKb = 0;
    int status = 0;
};

// The process group of the run under way, killed when it outlasts the time limit.
volatile sig_atomic_t running = 0;
unsigned limitSeconds = 600;

void outlasted(int)
{
    if (running > 0)
        kill(-pid_t(running), SIGKILL);
}

Measure runOnce(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        fail(std::string("cannot start a process: ") + std::strerror(errno));
    if (pid == 0) {
        setpgid(0, 0);
        if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr)
            _exit(126);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(pid, pid);
    running = pid;
    alarm(limitSeconds);
    int status = 0;
    rusage usage{};
    // The peak is that of the largest of the processes the shell waited for.
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            fail(std::string("cannot wait for a process: ") + std::strerror(errno));
    alarm(0);
    running = 0;
    kill(-pid, SIGKILL); // what the command left running in its group
    Measure m;
    m.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    m.peakKb = usage.ru_maxrss;
    // 124, as timeout(1) says it, for a run the limit ended.
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status) == SIGKILL ? 124 : 128 + WTERMSIG(status);
    return m;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int timeCommands(int runs, bool warm, const std::string& command, const std::string& baseline)
{
    const bool paired = !baseline.empty();
    struct sigaction action{};
    action.sa_handler = outlasted;
    sigaction(SIGALRM, &action, nullptr);
    if (const char* limit = std::getenv("HELIXOR_BENCH_PROCESS_LIMIT"))
        limitSeconds = unsigned(std::max(1, std::atoi(limit)));
    if (warm) { // unmeasured: both find the same warm file cache
        runOnce(command);
        if (paired)
            runOnce(baseline);
    }
    std::vector<double> wall[2], peak[2], ratios;
    int worst[2] = {0, 0};
    for (int r = 0; r < runs; ++r) {
        // In turn, the first of each pair changing, so that neither always follows the other.
        Measure m[2];
        const bool baselineFirst = paired && r % 2 == 1;
        if (baselineFirst)
            m[1] = runOnce(baseline);
        m[0] = runOnce(command);
        if (paired && !baselineFirst)
            m[1] = runOnce(baseline);
        for (int k = 0; k < (paired ? 2 : 1); ++k) {
            wall[k].push_back(m[k].wallMs);
            peak[k].push_back(double(m[k].peakKb));
            worst[k] = std::max(worst[k], m[k].status);
        }
        if (paired && m[1].wallMs > 0)
            ratios.push_back(m[0].wallMs / m[1].wallMs);
    }
    std::printf("%.3f\t%.0f\t%d\t%.3f\t%.0f\t%d\t%.4f\n", median(wall[0]), median(peak[0]), worst[0], median(wall[1]),
                median(peak[1]), worst[1], median(ratios));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "minutes" && argc == 5) {
        Shape shape;
        if (std::strcmp(argv[4], "comma") == 0) {
            shape.separator = ';';
            shape.mark = ',';
        } else if (std::strcmp(argv[4], "dot") != 0) {
            fail("the numbers are dot or comma");
        }
        writeBars(argv[2], shape, 1, count(argv[3]), UINT64_MAX);
        return 0;
    }
    if (mode == "big" && argc == 4) {
        Shape shape;
        shape.minutesPerDay = 1440;
        shape.weekdays = false;
        shape.firstDay = daysOf(1900, 1, 1);
        writeBars(argv[2], shape, 2, UINT64_MAX, count(argv[3]));
        return 0;
    }
    if (mode == "folder" && argc == 5) {
        const std::string dir = argv[2];
        const std::uint64_t files = count(argv[3]), bars = count(argv[4]);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
            fail("cannot make " + dir + ": " + std::strerror(errno));
        Shape shape;
        shape.minutesPerDay = 0;
        for (std::uint64_t i = 0; i < files; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/S%04llu.csv", static_cast<unsigned long long>(i));
            writeBars(dir + name, shape, i + 1, bars, UINT64_MAX);
        }
        return 0;
    }
    if (mode == "time" && (argc == 5 || argc == 6))
        return timeCommands(int(count(argv[2])), std::strcmp(argv[3], "warm") == 0, argv[4], argc == 6 ? argv[5] : "");
    std::fprintf(stderr, "usage: bench_histories minutes FILE ROWS dot|comma | big FILE BYTES | folder DIR FILES BARS"
                         " | time RUNS warm|cold COMMAND [BASELINE]\n");
    return 2;
}
