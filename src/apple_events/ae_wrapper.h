// An Apple event on its way to another process: built parameter by parameter, sent, and disposed with its reply.

#pragma once

#include <memory>

#include "platform/desktop/descriptors.h"
#include "text/string.h"

namespace duzevu {

class AEWrapper {
 public:
  AEWrapper() = default;
  // To the running program of that creator, when there is one.
  AEWrapper(DescType eventClass, DescType eventID, DescType creator);
  // To this process.
  AEWrapper(DescType eventClass, DescType eventID);

  // Null on failure.
  AEStatus CreateAppleEvent(DescType eventClass, DescType eventID, const ProcessNumber* process);
  // The reply, unless the mode asks for none, lasts as long as the wrapper, or until the next Send.
  AEStatus Send(int32_t timeout, int32_t sendMode, int32_t priority);

  AEStatus SetParameter(const AEDesc& value, DescType keyword);
  AEStatus SetParameter(DescType type, const void* data, size_t size, DescType keyword);
  // A URL whose spaces and other such characters are escaped, as 'furl'.
  AEStatus SetURLParameter(const string& url, DescType keyword);
  // Text in the system encoding as 'TEXT', any other as 'utxt'.
  AEStatus SetParameter(const string& text, DescType keyword);

  // Null until made.
  const AEDesc* Event() const { return event_.get(); }
  const AEDesc* Reply() const { return reply_.get(); }

 private:
  struct Disposer {
    void operator()(AEDesc* desc) const {
      DisposeAEDesc(*desc);
      delete desc;
    }
  };
  using Holder = std::unique_ptr<AEDesc, Disposer>;

  Holder event_;
  Holder reply_;
};

}  // namespace duzevu
