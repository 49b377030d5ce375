/* tessa smooth: reads an OBJ mesh, makes each face a shape element, runs
 * the facetnorm module's smoothing over the chain and writes the mesh back
 * with the vertex normals the module stored on the shapes. */
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "apx_facetnorm.h"
#include "commands.h"
#include "database_client.h"
#include "mesh_chain.h"

namespace {

struct SmoothOptions {
    std::string input, output;
    double angleDegrees = 30.0;
    double scale = 1000.0; // design units per OBJ unit
};

// The whole text must be one finite number: "30deg" fails on the leftover letters, and "inf" on
// isfinite.
bool parseNumber(const std::string &text, double &value) {
    char *end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && errno != ERANGE && std::isfinite(value);
}

// Options and file names may come in any order, and a repeated option keeps its last value. Any
// other word, even one starting with a dash, counts as a file name, so a mistyped option usually
// ends in the usage message.
bool parseOptions(const CommandArgs &args, SmoothOptions &options) {
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--angle" || arg == "--scale") {
            double value;
            if (i + 1 >= args.size() || !parseNumber(args[i + 1], value)) {
                std::fprintf(stderr, "tessa smooth: %s needs a number\n", arg.c_str());
                return false;
            }
            (arg == "--angle" ? options.angleDegrees : options.scale) = value;
            // Steps over the value just used, which would otherwise be collected as a file name.
            ++i;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "usage: tessa smooth INPUT.obj OUTPUT.obj [--angle DEGREES] [--scale UNITS]\n");
        return false;
    }
    if (!(options.scale > 0)) {
        std::fprintf(stderr, "tessa smooth: the scale must be above 0\n");
        return false;
    }
    options.input = files[0];
    options.output = files[1];
    return true;
}

// Loads facetnorm, runs it over the chain; false with `error` on failure.
bool runSmoothing(ElementDescriptor **head, double angle, std::string &error) {
    host::LoadedModule module;
    if (!host::loadModule(host::builtModulePath("facetnorm"), module, error)) return false;
    auto smooth = reinterpret_cast<FacetNormSmoothShapesFunction>(
        host::moduleSymbol(module, "facetNormDlm_smoothShapes"));
    // A missing export is turned into -1 so that it shares the failure path, and the module is
    // unloaded either way. After that `smooth` is only tested against null to pick the message,
    // never called.
    int result = smooth ? smooth(head, angle) : -1;
    host::unloadModule(module);
    if (result != 0) {
        error =
            smooth ? "smoothing failed with " + std::to_string(result) : "facetNormDlm_smoothShapes missing";
        return false;
    }
    return true;
}

} // namespace

int runSmoothCommand(const CommandArgs &args) {
    SmoothOptions options;
    if (!parseOptions(args, options)) return 2;
    ObjMesh mesh;
    std::string error;
    ElementDescriptor *head = nullptr;
    // The steps run left to right and stop at the first failure, which has filled `error`. `head`
    // is passed by address because each later step may set or change it, and the one cleanup below
    // serves every failure.
    if (!readObjMesh(options.input, mesh, error) || !meshToChain(mesh, options.scale, &head, error) ||
        !runSmoothing(&head, options.angleDegrees * M_PI / 180.0, error)) {
        apxElmdscr_freeAll(&head);
        std::fprintf(stderr, "tessa smooth: %s\n", error.c_str());
        return 1;
    }
    size_t smoothed = 0;
    // Must come before the chain is freed, since the normals are read from its shapes. The result
    // holds its own copies, so it outlives them.
    FaceNormals normals = chainNormals(head, mesh.faces.size(), &smoothed);
    apxElmdscr_freeAll(&head);
    // The vertices written are those read from the input, not the rounded design units of the
    // shapes, so the scale affects the smoothing but not the saved positions.
    if (!saveObjMesh(options.output, mesh, normals, error)) {
        std::fprintf(stderr, "tessa smooth: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu faces, %zu with smoothed vertex normals\n", mesh.faces.size(), smoothed);
    return 0;
}
