/*
 * Writes a farm's double-entry entries, reads them back, and reverses them. postEntry and
 * reverseEntry both finish in insertEntry. insertEntry replays an idempotency key and checks that
 * the lines balance and that the date is outside the locked period. It also checks that each
 * account code and party belongs to the farm. Only then does it take the next voucher number and
 * write the entry and its lines, with each amount stored both as rupees and as integer paise.
 * Amounts travel as Cents throughout. reverseEntry rebuilds an entry with its debit and credit
 * sides swapped and links it to the original through reverses_entry_id. A second reversal of the
 * same entry is refused.
 */
#include "core/finance/ledger.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "core/api/api_error.h"
#include "core/finance/chart.h"
#include "core/finance/money.h"

namespace velmora::finance {

namespace {

std::string lower(std::string s) {
  // The character goes through unsigned char so tolower never receives a negative value. Only
  // single-byte letters change case.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Ledger rule breaches are 400 errors with the code "ledger_rule". The route tests show the lock
// message reaching the client this way.
api::ApiError ledgerRule(const std::string& message) { return api::apiError(400, "ledger_rule", message); }
api::ApiError notOnFarm() {
  return api::apiError(400, "ledger_reference", "That buyer, supplier or account is not on this farm.");
}

// An absent amount counts as valid and as zero; only a negative amount is refused.
bool validAmount(const std::optional<Cents>& v) { return !v || *v >= 0; }
Cents cents(const std::optional<Cents>& v) { return v.value_or(0); }

db::Value optLower(const std::optional<std::string>& s) {
  // Absent or empty ids are stored as NULL rather than as blank text. Other ids are lowercased,
  // matching the lower(id) lookups.
  if (!s || s->empty()) return nullptr;
  return lower(*s);
}

}  // namespace

// Worked example: lines of 1000 dr 500 and 4200 cr 500 pass. Lines of dr 500 and cr 499 fail, and
// the message names both totals.
void checkLines(const std::vector<LineIn>& lines) {
  if (lines.size() < 2) throw ledgerRule("An entry needs at least two lines.");
  Cents debit = 0, credit = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const auto& l = lines[i];
    if (!validAmount(l.debit) || !validAmount(l.credit))
      throw ledgerRule("Line " + n + ": amounts must be numbers of zero or more.");
    // Comparing the two "above zero" tests rejects a line with both sides zero as well as a line
    // with both sides set.
    if ((cents(l.debit) != 0) == (cents(l.credit) != 0))
      throw ledgerRule("Line " + n + ": enter either a debit or a credit above zero.");
    debit += cents(l.debit);
    credit += cents(l.credit);
  }
  if (debit != credit)
    throw ledgerRule("The entry does not balance: debit " + rupeesText(debit) + " and credit " + rupeesText(credit) +
                     ".");
}

void Ledger::ensureChart(const std::string& farmId) { finance::ensureChart(sql_, clock_, ids_, farmId); }

std::optional<std::string> Ledger::entryForKey(const std::string& farmId, const std::string& key) {
  // If several entries share a key, the one with the lowest voucher number is returned.
  auto row = sql_.one(
      "SELECT id FROM fin_entries WHERE farm_id = ? AND idempotency_key = ? ORDER BY voucher_no LIMIT 1",
      {farmId, key});
  if (!row) return std::nullopt;
  return (*row)["id"].get<std::string>();
}

std::optional<std::string> Ledger::lockedThrough(const std::string& farmId) {
  auto row = sql_.one("SELECT locked_through FROM fin_settings WHERE id = ?", {farmId});
  // A missing settings row or a NULL lock means no day is closed.
  if (!row || !(*row)["locked_through"].is_string()) return std::nullopt;
  return (*row)["locked_through"].get<std::string>();
}

void Ledger::checkLock(const std::string& farmId, const std::string& date) {
  // Dates are YYYY-MM-DD text, so text order is day order.
  auto lock = lockedThrough(farmId);
  // The lock includes its own day, so an entry dated exactly on the lock day is refused.
  if (lock && date <= *lock) throw ledgerRule("The books are closed up to " + *lock + "; this entry is dated " + date);
}

std::string Ledger::postEntry(const PostIn& in) {
  if (in.idempotencyKey)
    if (auto found = entryForKey(in.farmId, *in.idempotencyKey)) return *found;
  checkLines(in.lines);
  checkLock(in.farmId, in.date);
  return insertEntry(in, std::nullopt);
}

long long Ledger::nextVoucher(const std::string& farmId) {
  // The larger of the counter and one past the highest number, so a counter
  // that lags after a restore or merge never hands out a used number.
  auto counter = sql_.one("SELECT next_no FROM fin_voucher_counters WHERE id = ?", {farmId});
  // A missing counter row, or a counter that is not a number, starts the count at 1.
  long long next = counter && (*counter)["next_no"].is_number() ? (*counter)["next_no"].get<long long>() : 1;
  auto top = sql_.one("SELECT MAX(voucher_no) AS top FROM fin_entries WHERE farm_id = ?", {farmId});
  // Worked example: a counter of 5 with a highest used voucher of 8 gives 9, and the counter is
  // then set to 10.
  if (top && (*top)["top"].is_number()) next = std::max(next, (*top)["top"].get<long long>() + 1);
  // The counter row is created here if ensureChart never ran in a write, so the next call starts
  // from next + 1.
  if (counter)
    sql_.run("UPDATE fin_voucher_counters SET next_no = ? WHERE id = ?", {next + 1, farmId});
  else
    sql_.run("INSERT INTO fin_voucher_counters (id, farm_id, next_no) VALUES (?, ?, ?)", {farmId, farmId, next + 1});
  return next;
}

std::string Ledger::insertEntry(const PostIn& in, const std::optional<std::string>& reversesEntryId) {
  if (in.idempotencyKey)
    if (auto found = entryForKey(in.farmId, *in.idempotencyKey)) return *found;
  checkLines(in.lines);
  checkLock(in.farmId, in.date);
  // The entry being reversed must belong to this farm and must not have been reversed already. A
  // second reversal gets a 409 error.
  if (reversesEntryId) {
    if (!sql_.one("SELECT id FROM fin_entries WHERE id = ? AND farm_id = ?", {*reversesEntryId, in.farmId}))
      throw notOnFarm();
    if (sql_.one("SELECT id FROM fin_entries WHERE farm_id = ? AND reverses_entry_id = ?",
                 {in.farmId, *reversesEntryId}))
      throw api::apiError(409, "already_reversed", "This entry is already reversed.");
  }
  std::vector<std::string> accountIds;
  for (std::size_t i = 0; i < in.lines.size(); ++i) {
    // Lines name accounts by code. An inactive or unknown code is refused, naming the line number
    // counting from 1.
    auto acc = sql_.one("SELECT id FROM fin_accounts WHERE farm_id = ? AND code = ? AND is_active = 1",
                        {in.farmId, in.lines[i].account});
    if (!acc) throw ledgerRule("Unknown account \"" + in.lines[i].account + "\" on line " + std::to_string(i + 1));
    accountIds.push_back((*acc)["id"].get<std::string>());
  }
  std::set<std::string> parties;
  // Party ids are lowercased into a set, so each distinct party is checked once whatever its case.
  for (const auto& l : in.lines)
    if (l.partyId && !l.partyId->empty()) parties.insert(lower(*l.partyId));
  for (const auto& p : parties)
    if (!sql_.one("SELECT id FROM fin_parties WHERE farm_id = ? AND lower(id) = ?", {in.farmId, p}))
      throw notOnFarm();

  // The voucher number is taken only after every check has passed, so a refused entry uses no
  // number.
  const long long voucher = nextVoucher(in.farmId);
  const std::string id = ids_.newId();
  // A memo that is empty after trimming is stored as NULL.
  const std::string memo = trim(in.memo);
  sql_.run(
      "INSERT INTO fin_entries (id, farm_id, voucher_no, entry_date, kind, memo, source_type, source_id, "
      "idempotency_key, reverses_entry_id, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {id, in.farmId, voucher, in.date, in.kind, memo.empty() ? db::Value() : db::Value(memo),
       in.source ? db::Value(in.source->type) : db::Value(), in.source ? optLower(in.source->id) : db::Value(),
       in.idempotencyKey, reversesEntryId, in.createdBy, isoMoment(clock_.nowMillis())});
  for (std::size_t i = 0; i < in.lines.size(); ++i) {
    const auto& l = in.lines[i];
    sql_.run(
        // The line carries its entry's day and kind and its amounts in paise
        // for the statements (see paise_sql.h); the REAL amounts stay for
        // backups and peers.
        "INSERT INTO fin_lines (id, farm_id, entry_id, line_no, account_id, party_id, animal_id, debit, credit, "
        "quantity, unit, note, entry_date, entry_kind, debit_p, credit_p) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {ids_.newId(), in.farmId, id, static_cast<long long>(i + 1), accountIds[i], optLower(l.partyId),
         optLower(l.animalId), fromCents(cents(l.debit)), fromCents(cents(l.credit)),
         l.quantity ? db::Value(roundQuantity(*l.quantity)) : db::Value(), l.unit, l.note, in.date, in.kind,
         static_cast<long long>(cents(l.debit)), static_cast<long long>(cents(l.credit))});
  }
  return id;
}

// Returns the entry row with its lines in line order, and reversedBy holding the id of the entry
// that reverses it, or null.
std::optional<json> Ledger::entry(const std::string& farmId, const std::string& entryId) {
  auto e = sql_.one("SELECT * FROM fin_entries WHERE id = ? AND farm_id = ?", {entryId, farmId});
  if (!e) return std::nullopt;
  json out = *e;
  out["lines"] = sql_.all(
      "SELECT l.line_no, a.code AS account, l.party_id, l.animal_id, l.debit, l.credit, l.quantity, l.unit, l.note "
      "FROM fin_lines l JOIN fin_accounts a ON a.id = l.account_id WHERE l.entry_id = ? ORDER BY l.line_no",
      {entryId});
  auto by = sql_.one("SELECT id FROM fin_entries WHERE farm_id = ? AND reverses_entry_id = ? LIMIT 1",
                     {farmId, entryId});
  out["reversedBy"] = by ? (*by)["id"] : json(nullptr);
  return out;
}

std::string Ledger::reverseEntry(const std::string& farmId, const std::string& entryId, const std::string& date,
                                 const std::optional<std::string>& reason, const std::string& createdBy) {
  auto e = entry(farmId, entryId);
  if (!e) throw api::apiError(404, "not_found", "Entry not found");
  // A reversal cannot be reversed again; to undo it, the original entry is posted again.
  if ((*e)["kind"] == "reversal") throw ledgerRule("A reversal cannot itself be reversed; post the entry again instead");
  if (!(*e)["reversedBy"].is_null()) throw api::apiError(409, "already_reversed", "This entry is already reversed.");

  PostIn in;
  in.farmId = farmId;
  in.date = date;
  in.kind = "reversal";
  in.createdBy = createdBy;
  const std::string why = reason ? trim(*reason) : "";
  // A blank or missing reason falls back to "Reversal of voucher N", using the original's voucher
  // number.
  in.memo = why.empty() ? "Reversal of voucher " + std::to_string((*e)["voucher_no"].get<long long>()) : why;
  // The original's source is carried over. A missing source id becomes empty text, which optLower
  // stores as NULL.
  if ((*e)["source_type"].is_string())
    in.source = Source{(*e)["source_type"].get<std::string>(),
                       (*e)["source_id"].is_string() ? (*e)["source_id"].get<std::string>() : ""};
  auto text = [](const json& v) -> std::optional<std::string> {
    if (v.is_string()) return v.get<std::string>();
    return std::nullopt;
  };
  // The reversal takes each line's whole paise as the books keep them; a row
  // from before the paise columns is read from its rupees.
  const json paise = sql_.all("SELECT debit_p, credit_p, debit, credit FROM fin_lines WHERE entry_id = ? ORDER BY line_no",
                              {entryId});
  auto cents = [](const json& p, const json& rupees) -> Cents {
    // Integer paise are preferred. Otherwise the REAL rupees are converted, and a missing value
    // counts as zero.
    if (p.is_number_integer()) return p.get<Cents>();
    return rupees.is_number() ? toCents(rupees.get<double>()) : 0;
  };
  std::size_t i = 0;
  for (const auto& l : (*e)["lines"]) {
    const json& amounts = paise.at(i++);
    LineIn line;
    line.account = l["account"].get<std::string>();
    // For example, 1100 dr 500000 becomes 1100 cr 500000, which cancels the original line in every
    // account and party total.
    line.debit = cents(amounts["credit_p"], amounts["credit"]);  // sides swapped
    line.credit = cents(amounts["debit_p"], amounts["debit"]);
    line.partyId = text(l["party_id"]);
    line.animalId = text(l["animal_id"]);
    if (l["quantity"].is_number()) line.quantity = l["quantity"].get<double>();  // keeps its sign
    line.unit = text(l["unit"]);
    line.note = text(l["note"]);
    in.lines.push_back(std::move(line));
  }
  // The reversal passes through the same checks as any entry. Its own date must therefore be
  // outside the locked period, while the original's date is not checked again.
  return insertEntry(in, entryId);
}

}  // namespace velmora::finance
