// Memory of many open documents in the real main window (offscreen): 50 tabs of 1 MB of C each,
// every one shown once so its highlighter has scanned it, against the same 50 MB in one tab,
// each measured in a process of its own. docs_vs_one (the resident growth of the 50 tabs over
// that of the one) says what a document costs beyond its text; rss_mb_50_docs is the whole
// process, to be kept under 150 MB.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/editor_unit.h"
#include "editor/SynEdit.h"

namespace {

using namespace quillet;

constexpr int kDocuments = 50;
constexpr std::size_t kDocumentBytes = 1 << 20;

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

std::string CText(std::size_t bytes, int seed) {
    std::string text;
    text.reserve(bytes + 100);
    for (int i = 0; text.size() < bytes; ++i)
        text += "    int value" + std::to_string(seed * 100000 + i) + " = compute(" +
                std::to_string(i) + "); /* step */\n";
    return text;
}

// In the child process: opens `files` as tabs, shows each once, and prints the resident sizes
// before and after in kB.
int Measure(const std::vector<std::string>& files) {
    int argc = 1;
    char name[] = "bench_window_documents";
    char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    TQuillet window;
    window.show();
    QApplication::processEvents();
    const long before = ResidentKb();
    window.OpenFiles(files);
    for (int i = 0; i < window.DocumentCount(); ++i) {
        window.SetCurrentDocument(i);
        QApplication::processEvents();
    }
    const long after = ResidentKb();
    std::printf("%ld %ld %d\n", before, after, window.DocumentCount());
    return 0;
}

struct TMeasured {
    long before = 0, after = 0;
    int documents = 0;
};

TMeasured RunChild(const std::string& self, const std::string& listFile) {
    TMeasured m;
    const std::string command = "'" + self + "' --measure '" + listFile + "'";
    if (FILE* out = ::popen(command.c_str(), "r")) {
        if (std::fscanf(out, "%ld %ld %d", &m.before, &m.after, &m.documents) != 3) m = {};
        ::pclose(out);
    }
    return m;
}

std::string Self() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, std::size_t(n)) : std::string();
}

void BM_FiftyDocumentsOfOneMegabyte(benchmark::State& state) {
    QTemporaryDir folder;
    std::vector<std::string> many;
    std::string all;
    for (int i = 0; i < kDocuments; ++i) {
        const std::string text = CText(kDocumentBytes, i);
        const std::string path = folder.filePath(QStringLiteral("doc%1.c").arg(i)).toStdString();
        std::ofstream(path, std::ios::binary) << text;
        many.push_back(path);
        all += text;
    }
    const std::string one = folder.filePath(QStringLiteral("all.c")).toStdString();
    std::ofstream(one, std::ios::binary) << all;
    const auto writeList = [&folder](const char* name, const std::vector<std::string>& files) {
        const std::string list = folder.filePath(QString::fromLatin1(name)).toStdString();
        std::ofstream out(list);
        for (const std::string& file : files)
            out << file << '\n';
        return list;
    };
    const std::string manyList = writeList("many.list", many);
    const std::string oneList = writeList("one.list", {one});
    TMeasured fifty, single;
    for (auto _ : state) {
        fifty = RunChild(Self(), manyList);
        single = RunChild(Self(), oneList);
    }
    const double growthMany = double(fifty.after - fifty.before);
    const double growthOne = double(single.after - single.before);
    state.counters["documents"] = fifty.documents;
    state.counters["rss_mb_50_docs"] = double(fifty.after) / 1024.0;
    state.counters["rss_mb_one_doc"] = double(single.after) / 1024.0;
    state.counters["growth_mb_50_docs"] = growthMany / 1024.0;
    state.counters["growth_mb_one_doc"] = growthOne / 1024.0;
    state.counters["docs_vs_one"] = growthOne > 0 ? growthMany / growthOne : 0;
}
BENCHMARK(BM_FiftyDocumentsOfOneMegabyte)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--measure") {
        std::vector<std::string> files;
        std::ifstream list(argv[2]);
        for (std::string line; std::getline(list, line);)
            if (!line.empty()) files.push_back(line);
        return Measure(files);
    }
    // The timings need a QApplication only in the child; QTemporaryDir needs none.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
