// One start of a program that needs the catalogue, for the whole-process
// benchmarks of catalogue_bench:
//   catalogue_load open [SECTION]   the installation's catalogue through
//                                   openInstallation, as both programs open it
//                                   (the compiled form when it is valid)
//   catalogue_load text             the catalogue parsed from its text
//   catalogue_load read             only the catalogue file's bytes read: the floor
// The installation is the one tesselhome names. Exit status 0 when the
// catalogue was loaded (read), 1 otherwise.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "base/platform.h"
#include "catalogue/catalogue.h"
#include "services/install_root.h"
#include "services/manager_settings.h"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "open";
    if (mode == "read") {
        const std::string path = dudaz::expandEnvironment(dudaz::defaultCataloguePath());
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) return 1;
        std::string bytes;
        char buffer[1 << 16];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
        return bytes.empty() ? 1 : 0;
    }
    dudaz::Catalogue catalogue;
    if (mode == "text") {
        if (!dudaz::loadCatalogue(catalogue, dudaz::defaultCataloguePath())) return 1;
        dudaz::loadCatalogueModel(catalogue, false);
        return catalogue.complete() ? 0 : 1;
    }
    dudaz::ManagerSettings settings;
    dudaz::InstallationRequest request;
    request.needCatalogue = true;
    if (argc > 2) request.scope = dudaz::CatalogueScope(dudaz::FixedKeys::OnDemand, argv[2]);
    return dudaz::openInstallation(settings, catalogue, request) ? 0 : 1;
}
