/*
 * Keeps one description text on all the buttons through the system's annotation service. attach
 * comes first: it copies the handles and gets the service. describe then writes only a text that
 * differs from described_, and detach takes the annotations off again and lets the service go.
 */
#include "buttonannotations.h"

#include <algorithm>
#include <iterator>

#include "readermodel.h"
#include "widetext.h"

namespace tavrin::win32 {

namespace {

// The documented ids, not oleacc.h's extern constants (see comobject.h).
constexpr GUID accPropServicesClass{0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr MSAAPROPID descriptionProperty{0x4d48dfe4, 0xbd3f, 0x491f, {0xa6, 0x48, 0x49, 0x2d, 0x6f, 0x20, 0xc5, 0x88}};

IAccPropServices* makeOleaccServices()
{
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(accPropServicesClass, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IAccPropServices),
                                reinterpret_cast<void**>(&services))))
        return nullptr;
    return services;
}

}  // namespace

MakeAccPropServices& accPropServicesMaker()
{
    static MakeAccPropServices maker = makeOleaccServices;
    return maker;
}

void ButtonAnnotations::attach(const HWND (&buttons)[layout::buttonCount])
{
    std::copy(std::begin(buttons), std::end(buttons), buttons_);
    // The maker returns a reference that is already ours, so it is adopted without a further
    // AddRef. After a null result the next attach tries again.
    if (!services_)
        services_ = ComRef<IAccPropServices>::adopt(accPropServicesMaker()());
    // With this empty, the next describe writes to the new buttons even if the text is the old
    // one.
    described_.clear();
}

void ButtonAnnotations::describe(bool animationRuns)
{
    const std::wstring text = widen(reader::animationState(animationRuns));
    if (!services_ || text == described_)
        return;
    for (const HWND button : buttons_)
        services_->SetHwndPropStr(button, DWORD(OBJID_CLIENT), CHILDID_SELF, descriptionProperty, text.c_str());
    described_ = text;
}

void ButtonAnnotations::detach()
{
    // A second call, as from the destructor, finds no service and clears nothing.
    if (services_ && !described_.empty()) {
        for (const HWND button : buttons_)
            services_->ClearHwndProps(button, DWORD(OBJID_CLIENT), CHILDID_SELF, &descriptionProperty, 1);
    }
    described_.clear();
    std::fill(std::begin(buttons_), std::end(buttons_), nullptr);
    services_ = {};
}

}  // namespace tavrin::win32
