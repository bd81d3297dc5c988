#include "sim/file_faults.h"

namespace sim {
namespace {

std::string Lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

} // namespace

void FileFaults::Set(const std::string& hostPath, FileStep step, FileFault fault) {
    faults_[{Lowered(hostPath), step}] = fault;
}

void FileFaults::Clear(const std::string& hostPath) {
    std::string path = Lowered(hostPath);
    std::erase_if(faults_, [&](const auto& entry) { return entry.first.first == path; });
}

FileFault FileFaults::At(const std::string& hostPath, FileStep step) const {
    auto found = faults_.find({Lowered(hostPath), step});
    return found == faults_.end() ? FileFault{} : found->second;
}

} // namespace sim
