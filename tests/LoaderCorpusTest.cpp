// Replays the committed corpus of the fuzz targets through the loaders as the programs call them:
// every seed (a file the programs wrote) is taken and saves again unchanged; every regression
// file (one that once got past a rule) is refused, or taken without a fault when its name starts
// with "taken-", without allocating more than the program's own limits allow on the way.

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "core/BinaryIO.h"
#include "fuzz/LoaderChecks.h"

namespace fs = std::filesystem;

// --- Allocation peak ------------------------------------------------------------------------
// Every allocation of this test program goes through these, so that a load's peak of live heap
// bytes can be measured.

namespace {
std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

void* Allocate(size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    const size_t live = liveBytes += malloc_usable_size(p);
    size_t peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return p;
}
}  // namespace

void* operator new(size_t n) {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    liveBytes -= malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    operator delete(p);
}

namespace {

/// The most heap a load may hold at once: the programs size their vortex arrays by their own
/// limit of a million free vortices (some 50 MB), never by a count the file alone sets.
constexpr size_t kLoadHeapBudget = size_t{256} << 20;

/// Live heap bytes above the level at construction, at their highest since then.
class HeapPeak {
  public:
    HeapPeak() : base_(liveBytes.load()) { peakBytes = base_; }
    size_t Bytes() const { return peakBytes.load() - base_; }

  private:
    size_t base_;
};

struct Loader {
    const char* folder;
    loader_checks::LoadOutcome (*load)(std::span<const uint8_t>);
};
const Loader kLoaders[] = {
    {"room", loader_checks::LoadRoomVortexFile},
    {"pulsation", loader_checks::LoadPulsationFile},
    {"shelter", loader_checks::LoadShelterVortexFile},
};

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

/// The loader's outcome, or a test failure naming the file when it ends in a fault instead.
std::optional<loader_checks::LoadOutcome> Load(const Loader& loader, const fs::path& file) {
    try {
        return loader.load(ReadWholeFile(file));
    } catch (const std::exception& e) {
        ADD_FAILURE() << file << ": a fault instead of a load or a refusal: " << e.what();
    }
    return std::nullopt;
}

const fs::path kCorpus = LOADER_CORPUS_DIR;

TEST(LoaderCorpus, EverySeedIsTakenAndSavesAgainUnchanged) {
    for (const Loader& loader : kLoaders) {
        const std::vector<fs::path> seeds = FilesIn(kCorpus / "seeds" / loader.folder);
        EXPECT_FALSE(seeds.empty()) << "no seeds for " << loader.folder;
        for (const fs::path& file : seeds) {
            const auto outcome = Load(loader, file);
            if (outcome) {
                EXPECT_TRUE(outcome->Accepted) << file << ": " << outcome->Refusal;
            }
        }
    }
}

TEST(LoaderCorpus, EachProgramNamesTheOtherProgramsFile) {
    // The seeds are files the programs wrote: each loader is given the other program's files.
    struct Case {
        const char* loader;
        const char* otherFolder;
        std::string refusal;
    };
    const Case cases[] = {
        {"shelter", "room", "Это файл вихревой структуры помещения (roomflow), а не укрытия"},
        {"room", "shelter", "Это файл вихревой структуры укрытия (shelterflow), а не помещения"},
    };
    for (const Case& c : cases) {
        const Loader& loader =
            *std::find_if(std::begin(kLoaders), std::end(kLoaders),
                          [&](const Loader& l) { return std::string(l.folder) == c.loader; });
        const std::vector<fs::path> files = FilesIn(kCorpus / "seeds" / c.otherFolder);
        EXPECT_FALSE(files.empty()) << "no seeds for " << c.otherFolder;
        for (const fs::path& file : files) {
            const auto outcome = Load(loader, file);
            if (!outcome) continue;
            EXPECT_FALSE(outcome->Accepted) << file;
            EXPECT_EQ(outcome->Refusal, c.refusal) << file;
        }
    }
}

bool MustBeTaken(const fs::path& file) {
    return file.filename().string().starts_with("taken-");
}

TEST(LoaderCorpus, EveryRegressionIsRefusedOrTakenWithinTheHeapBudget) {
    for (const Loader& loader : kLoaders) {
        const std::vector<fs::path> cases = FilesIn(kCorpus / "regressions" / loader.folder);
        EXPECT_FALSE(cases.empty()) << "no regression files for " << loader.folder;
        for (const fs::path& file : cases) {
            const HeapPeak peak;
            const auto outcome = Load(loader, file);
            if (outcome && MustBeTaken(file)) {
                EXPECT_TRUE(outcome->Accepted) << file << ": " << outcome->Refusal;
            } else if (outcome) {
                EXPECT_FALSE(outcome->Accepted) << file << " was taken";
            }
            EXPECT_LE(peak.Bytes(), kLoadHeapBudget) << file << " made the load hold this much";
        }
    }
}

}  // namespace
