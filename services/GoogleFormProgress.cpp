/*
 * Posts short text reports to online forms. Awake loads the form addresses and subscribes to the
 * launch and progress events; their handlers call SubmitForm, which picks the address and field
 * key for the report kind and starts SendForm as a routine. SendForm then waits, frame by frame,
 * until the request has finished. The order of FormType, of the table in SubmitForm and of the
 * four progress kinds must stay in step.
 */
#include "services/GoogleFormProgress.h"

#include <memory>
#include <utility>

#include "flow/DataManager.h"
#include "flow/Initialize.h"
#include "platform/core/World.h"
#include "platform/online/Online.h"

namespace stepstone {

void FormEndpoints::Reflect(ClassBuilder<FormEndpoints>& c) {
    c.Field("emailForm", &FormEndpoints::emailForm);
    c.Field("emailEntry", &FormEndpoints::emailEntry);
    c.Field("feedbackForm", &FormEndpoints::feedbackForm);
    c.Field("feedbackEntry", &FormEndpoints::feedbackEntry);
    c.Field("playingForm", &FormEndpoints::playingForm);
    c.Field("playingEntry", &FormEndpoints::playingEntry);
    c.Field("progress1Form", &FormEndpoints::progress1Form);
    c.Field("progress1Entry", &FormEndpoints::progress1Entry);
    c.Field("progress2Form", &FormEndpoints::progress2Form);
    c.Field("progress2Entry", &FormEndpoints::progress2Entry);
    c.Field("progress3Form", &FormEndpoints::progress3Form);
    c.Field("progress3Entry", &FormEndpoints::progress3Entry);
    c.Field("progress4Form", &FormEndpoints::progress4Form);
    c.Field("progress4Entry", &FormEndpoints::progress4Entry);
    c.Field("progressAll", &FormEndpoints::progressAll);
    c.Field("progressAllEntry", &FormEndpoints::progressAllEntry);
}

void GoogleFormProgress::Reflect(ClassBuilder<GoogleFormProgress>&) {}

void GoogleFormProgress::Awake() {
    // An instance that loses the claim leaves before subscribing, so one event does not produce
    // two reports.
    if (!Claim(Instance, InstanceRule::ClaimOrYieldSurvive)) return;
    ReadSection(GetWorld(), "forms", forms);
    if (Initialize* boot = GetWorld().FindObjectOfType<Initialize>())
        boot->launched.Subscribe(
            *this, [this](const std::string& subject) { SubmitForm(FormType::Playing, subject); });
    if (DataManager* data = DataManager::Instance.Get())
        data->progressSent.Subscribe(
            *this, [this](int chapter, const std::string& subject, const std::string& progress) {
                // Progress1 to Progress4 are consecutive, so the chapter is an offset: chapter 3
                // gives 3 + 3 - 1 = 5, which is Progress3. Other chapters have no form of their
                // own and go only to the All form below.
                if (chapter >= 1 && chapter <= 4)
                    SubmitForm(static_cast<FormType>(static_cast<int>(FormType::Progress1) + chapter - 1),
                               subject);
                SubmitForm(FormType::All, progress);
            });
}

// True means that the routine was started, not that the report arrived; the outcome of the request
// is not passed back.
bool GoogleFormProgress::SubmitForm(FormType formtype, const std::string& subject) {
    Online& online = GetWorld().online;
    if (!online.NetworkReachable()) return false;
    // Indexed by the FormType value, so the rows must follow the enum's order. The pairs hold
    // pointers into `forms`, which avoids copying sixteen strings per call.
    const std::pair<const std::string*, const std::string*> kinds[] = {
        {&forms.emailForm, &forms.emailEntry},         {&forms.feedbackForm, &forms.feedbackEntry},
        {&forms.playingForm, &forms.playingEntry},     {&forms.progress1Form, &forms.progress1Entry},
        {&forms.progress2Form, &forms.progress2Entry}, {&forms.progress3Form, &forms.progress3Entry},
        {&forms.progress4Form, &forms.progress4Entry}, {&forms.progressAll, &forms.progressAllEntry},
    };
    const auto kind = static_cast<std::size_t>(formtype);
    // The cast to an unsigned type makes a negative kind very large, so this one comparison
    // rejects values on both sides of the range. SendForm dereferences the HTTP client unchecked
    // and relies on the test here.
    if (kind >= std::size(kinds) || !online.http) return false;
    const auto [endpoint, entry] = kinds[kind];
    if (endpoint->empty() || entry->empty()) return false;
    StartRoutine(SendForm(*endpoint, *entry, subject));
    return true;
}

// The strings are taken by value so that the routine owns them and does not depend on the caller's
// text or on `forms` after SubmitForm returns.
Routine GoogleFormProgress::SendForm(std::string endpoint, std::string entry, std::string dataContainer) {
    HttpClient& http = *GetWorld().online.http;
    // Shared with the completion handler, which may still hold the flag after the routine's own
    // variables are gone.
    auto finished = std::make_shared<bool>(false);
    HttpRequest request{"POST", std::move(endpoint), std::string(FormContentType),
                        FormBody(entry, dataContainer)};
    const HttpRequestId id =
        http.Send(std::move(request), [finished](const HttpResponse&) { *finished = true; });
    // Dropping the routine (its object destroyed) releases the request.
    struct Release {
        HttpClient& http;
        HttpRequestId id;
        std::shared_ptr<bool> finished;
        // Also runs on the normal way out, where the flag is already set and there is nothing left
        // to cancel.
        ~Release() {
            if (!*finished) http.Cancel(id);
        }
    } release{http, id, finished};
    while (!*finished) co_await NextFrame{};
}

}  // namespace stepstone
