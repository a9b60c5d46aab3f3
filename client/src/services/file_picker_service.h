#pragma once

// "FilePicker": the desktop's file chooser (through the host's file chooser plugin: the
// desktop portal when one runs, else GTK's own dialog), saving, picking a directory, and
// uploading picked files over HTTP with "upload" progress events.

#include <optional>
#include <vector>

#include "client/src/zorv_service.h"

namespace zorv {

struct PickedFile {
  std::int64_t id = 0;
  std::string name;
  std::string path;
  std::int64_t size = 0;
  std::optional<Bytes> bytes;  // read when picked "with_data"; such a file cannot be uploaded
};

// Where an upload goes: `uploadUrl` itself when it names a host, else the page address's
// scheme, host and port with the path and query of `uploadUrl`. Throws when neither names a
// host (a page on a Unix-domain socket and a bare path).
std::string resolveUploadUrl(const std::string& uploadUrl, const std::string& pageAddress);

class FilePickerService : public MethodService {
 public:
  explicit FilePickerService(ControlPtr control)
      : MethodService(std::move(control), "FilePicker", "FilePicker") {}

  const std::optional<std::vector<PickedFile>>& picked() const { return picked_; }
  // Completes when the uploads of the last "upload" call are over.
  ui::Future<void> uploadsDone() const { return uploads_; }

 protected:
  ui::Future<Value> call(const std::string& method, const ValueMap& args) override;

 private:
  ui::Future<Value> pickFiles(ValueMap args);
  ui::Future<Value> saveFile(ValueMap args);
  ui::Future<void> uploadAll(ValueList entries);
  ui::Future<void> uploadOne(PickedFile file, std::string url, std::string method);
  void sendProgress(const std::string& fileName, Value progress, Value error);
  std::string pageAddress() const;

  std::optional<std::vector<PickedFile>> picked_;
  ui::Future<void> uploads_ = ui::readyFuture();
};

}  // namespace zorv
