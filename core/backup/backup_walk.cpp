/*
 * Runs a SAX parse over the gunzipped, length-guarded text and turns it into BackupEvents calls
 * without building the document. Walker keeps a stack of frames that record where it is: the
 * document, tables, a table body, rows, one row, or a skipped container. slot() reads the top
 * frame and its current key to decide what each new value stands for. Header members and column
 * lists are captured whole into capture_, and array rows are gathered in row_ and handed over when
 * they close. walkBackup then drains the gzip stream and picks Whole, Damaged or TooLarge.
 */
#include "core/backup/backup_walk.h"

#include <cmath>
#include <istream>

#include "core/backup/gzip.h"
#include "core/backup/value_guard.h"

namespace velmora::backup {

namespace {

// The top-level keys whose values reach events.header; any other key except "tables" is skipped.
bool isHeader(const std::string& key) {
  return key == "format" || key == "version" || key == "made_at" || key == "app_version" || key == "farm";
}

// nlohmann's SAX interface, turned into the pieces of a backup. Containers
// nobody reads are skipped, never built.
class Walker {
 public:
  explicit Walker(BackupEvents& events) : events_(events) {}

  bool null() { return scalar(json()); }
  bool boolean(bool v) { return scalar(json(v)); }
  bool number_integer(json::number_integer_t v) { return scalar(json(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return scalar(json(v)); }
  bool number_float(json::number_float_t v, const json::string_t&) { return scalar(json(v)); }
  bool string(json::string_t& v) { return scalar(json(std::move(v))); }
  bool binary(json::binary_t&) { return scalar(json()); }
  // deeper() counts every container, skipped and captured ones too, so depth stays bounded even
  // inside ignored members; false from any handler stops sax_parse.
  bool start_object(std::size_t) { return deeper() && open(Kind::Object); }
  bool start_array(std::size_t) { return deeper() && open(Kind::Array); }
  // While capturing, the key names a member of the innermost captured object, for place() to use;
  // otherwise it becomes the top frame's current member, which slot() reads. A repeated key just
  // replaces the earlier one here.
  bool key(json::string_t& k) {
    if (!captured_.empty()) captureKey_ = k;
    else frames_.back().key = std::move(k);
    return true;
  }
  // close() undoes whichever of a capture level or a frame the matching open() added.
  bool end_object() { return shallower() && close(); }
  bool end_array() { return shallower() && close(); }
  // Any syntax error, bad UTF-8 included, ends the walk with false.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  enum class Kind { Scalar, Object, Array };
  // Skip stands for any container nobody reads, and it covers everything inside that container.
  enum class Frame { Doc, Tables, Body, Rows, Row, Skip };
  // What the value now starting stands for.
  enum class Slot { Root, Header, TablesMember, Body, Columns, RowsMember, Row, InRow, Ignored };
  struct Open {
    Frame frame;
    std::string key;  // the member being read, in an object
  };

  // Chosen by the innermost open container and, in an object, its member key. For example, a value
  // under Doc keyed "tables" is TablesMember, one under Body keyed "columns" is Columns, and
  // anything inside a Skip frame is Ignored.
  Slot slot() const {
    if (frames_.empty()) return Slot::Root;
    const Open& top = frames_.back();
    switch (top.frame) {
      case Frame::Doc:
        if (isHeader(top.key)) return Slot::Header;
        return top.key == "tables" ? Slot::TablesMember : Slot::Ignored;
      case Frame::Tables: return Slot::Body;
      case Frame::Body:
        if (top.key == "columns") return Slot::Columns;
        return top.key == "rows" ? Slot::RowsMember : Slot::Ignored;
      case Frame::Rows: return Slot::Row;
      case Frame::Row: return Slot::InRow;
      case Frame::Skip: return Slot::Ignored;
    }
    return Slot::Ignored;
  }

  // A scalar where a container belongs is still reported, with its flag false, so the checks can
  // refuse the shape. A scalar row becomes an empty, non-array WalkedRow.
  bool scalar(json v) {
    if (!captured_.empty()) {
      if (!fits(v)) return false;
      place(std::move(v));
      return true;
    }
    switch (slot()) {
      case Slot::Root: events_.root(false); break;
      case Slot::Header: events_.header(frames_.back().key, std::move(v)); break;
      case Slot::TablesMember: events_.tables(false); break;
      case Slot::Body: events_.table(frames_.back().key, false); break;
      case Slot::Columns: events_.columns(std::move(v)); break;
      // A rows member that is not an array uses up a serial but never gets a rowsEnd.
      case Slot::RowsMember: events_.rows(serial_++, false); break;
      case Slot::Row: events_.row(WalkedRow{}); break;
      case Slot::InRow:
        if (!fits(v)) return false;
        // Booleans clear plain but are still kept; is_number_integer also accepts unsigned values.
        if (!(v.is_null() || v.is_string() || v.is_number_integer() ||
              (v.is_number_float() && std::isfinite(v.get<double>()))))
          row_.plain = false;
        row_.values.push_back(std::move(v));
        break;
      case Slot::Ignored: break;
    }
    return true;
  }

  // Inside a capture, a nested container is counted, placed empty and pushed, so later values go
  // into it. Otherwise slot() picks the event and the frame to push, which is Skip unless a case
  // sets it.
  bool open(Kind kind) {
    const bool object = kind == Kind::Object;
    if (!captured_.empty()) {
      if (!fits(json())) return false;
      captured_.push_back(place(object ? json::object() : json::array()));
      return true;
    }
    Frame next = Frame::Skip;
    switch (slot()) {
      case Slot::Root:
        events_.root(object);
        if (object) next = Frame::Doc;
        break;
      // A container header member is captured whole under its key, and the fallthrough shares the
      // setup with columns, which leave capturing_ empty. piece_ restarts so the bounds apply to
      // this member alone. Captures push no frame, so close() pops captured_ instead.
      case Slot::Header: capturing_ = frames_.back().key; [[fallthrough]];
      case Slot::Columns:
        piece_ = {};
        capture_ = object ? json::object() : json::array();
        captured_.push_back(&capture_);
        return true;
      case Slot::TablesMember:
        events_.tables(object);
        if (object) next = Frame::Tables;
        break;
      case Slot::Body:
        events_.table(frames_.back().key, object);
        if (object) next = Frame::Body;
        break;
      // An array rows member keeps serial_ for its rowsEnd, which then advances it. An object one
      // is reported as not an array and takes its serial at once. For example, an array rows
      // member followed by an object one gives rows(0,true), rowsEnd(0), then rows(1,false).
      case Slot::RowsMember:
        events_.rows(serial_, !object);
        if (object) ++serial_;
        else next = Frame::Rows;
        break;
      // An object row is reported at once as an empty row and its contents are skipped. An array
      // row resets row_ and piece_, so the bounds count one record at a time.
      case Slot::Row:
        if (object) {
          events_.row(WalkedRow{});
        } else {
          row_.isArray = true;
          row_.plain = true;
          row_.values.clear();
          piece_ = {};
          next = Frame::Row;
        }
        break;
      // A nested container in a row is counted once and stands as null. Its contents fall under a
      // Skip frame and are not counted.
      case Slot::InRow:
        if (!fits(json())) return false;
        row_.plain = false;
        row_.values.emplace_back();
        break;
      case Slot::Ignored: break;
    }
    frames_.push_back({next, {}});
    return true;
  }

  // Closing the outermost captured container hands capture_ to columns() or header(), depending on
  // whether capturing_ holds a key.
  bool close() {
    if (!captured_.empty()) {
      captured_.pop_back();
      if (captured_.empty()) {
        if (capturing_.empty()) events_.columns(std::move(capture_));
        else events_.header(capturing_, std::move(capture_));
        capturing_.clear();
      }
      return true;
    }
    const Frame done = frames_.back().frame;
    frames_.pop_back();
    if (done == Frame::Row) events_.row(row_);
    if (done == Frame::Rows) events_.rowsEnd(serial_++);
    return true;
  }

  // Into the value being captured; answers where it went.
  json* place(json v) {
    json& parent = *captured_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    json& slot = parent[captureKey_];
    slot = std::move(v);
    return &slot;
  }

  // Counts a value into the record or member being kept; a piece past its
  // bounds stops the walk (it is no backup's).
  bool fits(const json& v) {
    // A string counts its length, and any other value counts sizeof(json). For example, the 4097th
    // value of one record fails, as does any byte past 16 MiB.
    ++piece_.values;
    piece_.bytes += v.is_string() ? v.get_ref<const std::string&>().size() : sizeof(json);
    return piece_.values <= kMaxPieceValues && piece_.bytes <= kMaxPieceBytes;
  }

  // A document nested past the limit stops the walk: nothing built from it
  // may be walked by code that recurses.
  bool deeper() { return ++depth_ <= kMaxBackupDepth; }
  bool shallower() {
    --depth_;
    return true;
  }

  BackupEvents& events_;
  // Counts every open container, captured and skipped ones included.
  std::size_t depth_ = 0;
  std::vector<Open> frames_;
  WalkedRow row_;
  int serial_ = 0;
  // A header member or a columns list being built whole: both are small.
  json capture_;
  // Holds only the chain of open captured containers. Each one is the last child of the one below
  // it, so values are added only to the top one.
  std::vector<json*> captured_;
  std::string capturing_;  // the header's key; empty for columns
  std::string captureKey_;
  struct {
    std::size_t values = 0, bytes = 0;
  } piece_;  // of the record or captured member being kept
};

}  // namespace

// GunzipBuf inflates the text within maxTextBytes and reports progress. ValueGuardBuf cuts the
// text once one token passes kMaxValueBytes. sax_parse then drives the Walker through the istream.
Walked walkBackup(std::string_view gzipBytes, std::size_t maxTextBytes, BackupEvents& events,
                  std::function<void(std::size_t read, std::size_t total)> onRead, std::size_t* inflated) {
  GunzipBuf text(gzipBytes, maxTextBytes);
  if (onRead) text.onRead(std::move(onRead));
  ValueGuardBuf guarded(text, kMaxValueBytes);
  std::istream in(&guarded);
  Walker walker(events);
  const bool parsed = json::sax_parse(in, &walker);
  // Whatever stopped the reading, the rest is counted: past the limit the
  // file is told too large rather than damaged.
  text.drain();
  if (inflated) *inflated = text.inflated();
  // TooLarge wins over any parse failure. Whole needs a clean parse and a gzip stream that ended
  // with its check passed.
  if (text.tooLarge()) return Walked::TooLarge;
  return parsed && text.whole() ? Walked::Whole : Walked::Damaged;
}

}  // namespace velmora::backup
