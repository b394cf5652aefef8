#pragma once
// The one-way report channel: each report is one text posted as the single field of an online form.
// Fire-and-forget: the answer is never read, nothing is retried or queued.

#include <cstdint>
#include <string>

#include "platform/core/Reflection.h"

namespace stepstone {

enum class FormType : int32_t { Email, Feedback, Playing, Progress1, Progress2, Progress3, Progress4, All };

// A form endpoint and its field key per report kind, from the "forms" section of the services file.
// A kind whose endpoint or key is empty is not sent.
struct FormEndpoints {
    std::string emailForm, emailEntry;
    std::string feedbackForm, feedbackEntry;
    std::string playingForm, playingEntry;
    std::string progress1Form, progress1Entry;
    std::string progress2Form, progress2Entry;
    std::string progress3Form, progress3Entry;
    std::string progress4Form, progress4Entry;
    std::string progressAll, progressAllEntry;

    static void Reflect(ClassBuilder<FormEndpoints>& c);
};

class GoogleFormProgress final : public Behaviour {
    STEPSTONE_COMPONENT(GoogleFormProgress)
  public:
    static inline Ref<GoogleFormProgress> Instance;
    static void Reflect(ClassBuilder<GoogleFormProgress>& c);

    FormEndpoints forms;

    // Sends nothing when the network is unreachable or `formtype` is not one of the eight kinds.
    // Whether a report was sent off: not when offline or when the form has no address.
    bool SubmitForm(FormType formtype, const std::string& subject);

    void Awake() override;

  private:
    // Lives on this surviving object, so a report outlasts the screen and the scene that sent it.
    Routine SendForm(std::string endpoint, std::string entry, std::string dataContainer);
};

}  // namespace stepstone
