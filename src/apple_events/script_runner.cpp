#include "apple_events/script_runner.h"

#include <cstdint>

#include "apple_events/apple_event_object.h"
#include "base/errors.h"
#include "duzevu/scripts.h"
#include "platform/files/open_file.h"
#include "platform/files/records.h"
#include "platform/files/resource_file.h"
#include "text/encodings.h"

namespace duzevu {
namespace {

constexpr DescType kOpenApplication = FourCharCode("oapp");

// A descriptor tells its size in 32 bits.
constexpr size_t kMostScriptBytes = INT32_MAX;

// The data fork, whole; kNoScript when it is empty, kScriptNoMemory when no descriptor or no memory can hold it. A pipe
// or a device is no script, and would hold the program up.
FileResult<std::string> ReadDataFork(const CatalogItem& file) {
  if (!file.IsValid()) return kBadFileName;
  FileResult<std::string> bytes = ReadFileAtPath(file.Path(), kMostScriptBytes);
  if (bytes.Status() == kFileMemoryFull) return static_cast<FileStatus>(kScriptNoMemory);
  if (bytes && bytes->empty()) return static_cast<FileStatus>(kNoScript);
  return bytes;
}

// The first 'scpt' resource of the file's resource fork.
FileResult<std::string> ReadScriptResource(const CatalogItem& file) {
  FileResult<ResourceFileNumber> fork = OpenResourceFork(file, ResourceAccess::kReadOnly);
  if (!fork) return fork.Status();
  std::vector<const Resource*> scripts = ResourceView(*fork).OfType(kScriptType);
  std::optional<std::string> bytes;
  if (!scripts.empty()) bytes = scripts.front()->data;
  CloseResourceFile(*fork);
  if (!bytes) return static_cast<FileStatus>(kNoScript);
  return std::move(*bytes);
}

}  // namespace

ScriptEngine* RunOSA::cScriptComponent = nullptr;
int32_t RunOSA::cScriptCompUsers = 0;

RunOSA::RunOSA() { ++cScriptCompUsers; }

RunOSA::~RunOSA() {
  --cScriptCompUsers;
  if (!cScriptComponent) return;
  if (scriptID_) cScriptComponent->Dispose(scriptID_);
  DisposeResult();
}

void RunOSA::initOSA(int32_t resourceID) {
  const Resource* resource = ResourceView(kResourceChain).Find(kScriptType, static_cast<int16_t>(resourceID));
  if (resource && resource->id == resourceID) myInitOSA(resource->data);
}

AEStatus RunOSA::initOSA(const FSSpec& file) {
  FileResult<CatalogItem> item = ItemOfFSSpec(file);
  if (!item) return item.Status();
  FileResult<std::string> compiled = ReadScriptResource(*item);
  if (!compiled) compiled = ReadDataFork(*item);
  if (!compiled) return compiled.Status();
  return myInitOSA(*compiled);
}

AEStatus RunOSA::myInitOSA(std::string_view compiled) {
  if (!cScriptComponent) {
    cScriptComponent = InstalledScriptEngine();
    if (!cScriptComponent) return kScriptingUnavailable;
  }
  script_ = Descriptor(kScriptType, compiled);
  if (scriptID_) cScriptComponent->Dispose(std::exchange(scriptID_, 0));
  return cScriptComponent->Load(script_, scriptID_);
}

void RunOSA::runScript() {
  if (!cScriptComponent) return;
  DisposeResult();
  cScriptComponent->Execute(scriptID_, resultID_);
}

AEStatus RunOSA::runScript(DescType eventClass, DescType eventID) { return myRunScript(eventClass, eventID, nullptr); }

AEStatus RunOSA::runScript(DescType eventClass, DescType eventID, const string& directObject) {
  Descriptor text(kTextType, directObject.Bytes());
  return myRunScript(eventClass, eventID, &text);
}

Descriptor RunOSA::ScriptEvent(DescType eventClass, DescType eventID) const {
  return Descriptor::Event(eventClass, eventID, script_);
}

AEStatus RunOSA::myRunScript(DescType eventClass, DescType eventID, const Descriptor* directObject) {
  if (!cScriptComponent) return kScriptInvalidID;
  Descriptor event = ScriptEvent(eventClass, eventID);
  if (directObject) event.Put(kDirectObject, *directObject);
  DisposeResult();
  return cScriptComponent->ExecuteEvent(event, scriptID_, resultID_);
}

void RunOSA::DisposeResult() {
  if (resultID_ && cScriptComponent) cScriptComponent->Dispose(resultID_);
  resultID_ = 0;
}

AEStatus RunOSA::getResultDesc(Descriptor& text, int32_t* size) {
  if (!cScriptComponent || !resultID_) return kScriptInvalidID;
  AEStatus status = cScriptComponent->Display(resultID_, kUnicodeType, text);
  if (size) *size = status == 0 ? static_cast<int32_t>(text.Bytes().size()) : 0;
  DisposeResult();
  return status;
}

string RunOSA::returnResult() {
  Descriptor text;
  int32_t size = 0;
  if (getResultDesc(text, &size) != 0 || size == 0) return {};
  if (text.Type() == kUnicodeType) return {text.Bytes(), kEncodingUTF16};
  if (text.Type() == kTextType) return {text.Bytes(), GetSystemEncoding()};
  return string::ConstructFromBuffer(text.Bytes().data(), text.Bytes().size());
}

AEStatus RunOSA::startRunParamScript() {
  if (!cScriptComponent) return kScriptInvalidID;
  parameters_.reset();
  pendingEvent_ = std::make_unique<Descriptor>(ScriptEvent(kEventType, kOpenApplication));
  return 0;
}

AEStatus RunOSA::AddParameter(Descriptor value) {
  if (!cScriptComponent) return kScriptInvalidID;
  if (!pendingEvent_) return 0;
  if (!parameters_) parameters_ = std::make_unique<Descriptor>(Descriptor::List());
  return parameters_->PutItem(0, std::move(value));
}

AEStatus RunOSA::addIntegerParam(int32_t value) { return AddParameter(Descriptor::Of(kLongType, value)); }

AEStatus RunOSA::addStringParam(const string& value) { return AddParameter(TextInItsEncoding(value)); }

AEStatus RunOSA::completeRun() {
  if (!cScriptComponent) return kScriptInvalidID;
  if (!pendingEvent_) return 0;
  if (parameters_) pendingEvent_->Put(kDirectObject, *parameters_);
  DisposeResult();
  AEStatus status = cScriptComponent->ExecuteEvent(*pendingEvent_, scriptID_, resultID_);
  pendingEvent_.reset();
  parameters_.reset();
  return status;
}

}  // namespace duzevu

using namespace duzevu;

void RuntimeScriptExecute(int32_t scriptID) {
  RunOSA script;
  script.initOSA(scriptID);
  script.runScript();
}

stringStorage* RuntimeScriptFunction(int32_t scriptID) {
  RunOSA script;
  script.initOSA(scriptID);
  script.runScript();
  return script.returnResult().ExtractStringStorage();
}

void* RuntimeStartParamScript(int32_t scriptID) {
  auto script = std::make_unique<RunOSA>();
  script->initOSA(scriptID);
  script->startRunParamScript();
  return script.release();  // the program's handle, which completing the script ends
}

void RuntimeAddIntegerScriptParam(void* script, int32_t value) {
  Require(script, "script");
  static_cast<RunOSA*>(script)->addIntegerParam(value);
}

void RuntimeAddStringScriptParam(void* script, stringStorage* value) {
  Require(script, "script");
  static_cast<RunOSA*>(script)->addStringParam(string(value));
}

void RuntimeCompleteParamScriptExecute(void* script) {
  Require(script, "script");
  std::unique_ptr<RunOSA> owned(static_cast<RunOSA*>(script));
  owned->completeRun();
}

stringStorage* RuntimeCompleteParamScriptFunction(void* script) {
  Require(script, "scriptPtr");
  std::unique_ptr<RunOSA> owned(static_cast<RunOSA*>(script));
  owned->completeRun();
  return owned->returnResult().ExtractStringStorage();
}
