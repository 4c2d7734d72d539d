// The process-wide registry of parameter pages: one converter object per page code, built on the
// first parameter request and kept until the process ends.
//
// A page adds itself: its .cpp says, at file scope and at the start of a line,
//     KX_REGISTER_PARAM_PAGE(570, MainEncode)
// and the build collects every such line of src/params into the registry (param_pages.cmake), so
// adding a page never means editing a central list.
#pragma once

#include "params/c_param_base.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kxparam {

// Collects the pages while the registry is built.
class PageRegistrar {
public:
    void add(int32_t code, std::unique_ptr<CParamBase> page);

    std::map<int32_t, std::unique_ptr<CParamBase>> pages;
    // Codes registered twice (the first registration is kept).
    std::vector<int32_t> duplicates;
};

}  // namespace kxparam

#define KX_REGISTER_PARAM_PAGE(code, Class)                                  \
    void kx_param_page_register_##Class(::kxparam::PageRegistrar &registrar) \
    {                                                                        \
        registrar.add((code), std::unique_ptr<CParamBase>(new Class));       \
    }

// Fills the registry once; later calls do nothing.
void buildParamPageRegistry();
// The page of a code, null when none is registered. Builds the registry when needed.
CParamBase *paramPage(int32_t code);
// Every registered code, ascending.
std::vector<int32_t> paramPageCodes();
// Codes that more than one page claimed; empty in a sound build.
std::vector<int32_t> paramPageDuplicates();
// Adds a page made at run time (a diagnostic or test page) after the build; false when the code
// is taken. The page lives until the process ends.
bool registerParamPage(int32_t code, std::unique_ptr<CParamBase> page);
