// The conversion library's drawing: made by CreateDrawing, it opens a drawing file (with the
// audit that repairs what it can, telling each repair to the error callback), and saves it as
// DWG or DXF of a version. Batch recover and the dependency scan work through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/convert/conversion_library.h"
#include "app/convert/drawing_dependencies.h"

namespace tracemill {

struct Drawing;

class CDrawing {
public:
    // A new drawing object owned by the caller, or null.
    static CDrawing* CreateDrawing();
    virtual ~CDrawing();
    CDrawing(const CDrawing&) = delete;
    CDrawing& operator=(const CDrawing&) = delete;

    // 0 opened; otherwise the toolkit's error number (the reason in GetLastMessage).
    virtual int Open(const char* path, int reserved);
    // Opens and audits: every repair calls the audit error callback, and the summary callback
    // runs once at the end with the number of repairs. True when opened.
    virtual bool OpenAndAudit(const char* path, int reserved);
    // Writes the open drawing as `path` (format 1 DWG, 2 DXF; version code 1 "AC1002" to 8
    // "AC1015"), under a temporary name renamed over the file when complete. One of the
    // conversion library's results (kConvertDone when written).
    virtual int SaveAs(const char* path, int format, int versionCode, int reserved);
    // Releases the list of the last ListDependencies.
    virtual void EndDependencyList();
    // Lists the files the open drawing needs (drawing_dependencies.h) and hands each to
    // `callback` (when given) as DependencyFileName gives it, with `user`; nothing without an open drawing. The list stays
    // readable through GetDependencies until EndDependencyList.
    virtual void ListDependencies(DwgDependencyCallback callback, void* user);

    // The repairs of the last OpenAndAudit.
    int GetAuditRepairs() const { return repairs_; }
    const std::string& GetLastMessage() const { return message_; }
    Drawing* GetDrawing() const { return drawing_; }
    const std::vector<DrawingDependency>& GetDependencies() const { return dependencies_; }

protected:
    CDrawing() = default;

private:
    void Close();

    Drawing* drawing_ = nullptr;
    std::string path_;  // of the open drawing
    std::vector<DrawingDependency> dependencies_;
    int repairs_ = 0;
    std::string message_;
};

} // namespace tracemill
