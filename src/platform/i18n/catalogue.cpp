// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The GNU .mo format: a header of 32-bit numbers (the magic number, which also tells the byte
// order, the revision, the number of texts, and where the tables of the original texts and of
// their translations begin), then per table one (length, offset) pair per text. Every text is
// followed by a NUL; a text with plural forms holds its forms one after another, each ended
// by a NUL. The texts are looked up by a table of our own, so the file's hash table is not
// read.
#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/i18n/catalogue.hpp"

namespace classbook::i18n::detail {

// ---- The Plural-Forms expression --------------------------------------------------------

// Recursive descent over the C grammar, loosest binding first. A rule of a real catalogue
// has a few dozen nodes and nests a few levels; anything far beyond is refused rather than
// followed, so a hostile header cannot exhaust the stack here or when the rule is evaluated.
class RuleParser {
 public:
  RuleParser(std::string_view text, PluralRule& rule) : text_(text), rule_(rule) {}

  bool parse() {
    rule_.root_ = choice(0);
    skip_blanks();
    return !failed_ && at_ == text_.size();
  }

 private:
  static constexpr int kDeepest = 32;
  static constexpr std::size_t kMostNodes = 512;

  using Node = PluralRule::Node;
  using Kind = Node::Kind;

  void skip_blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }

  // Takes the operator `op` when it comes next (and not as the start of a longer one).
  bool take(std::string_view op) {
    skip_blanks();
    if (text_.substr(at_, op.size()) != op) return false;
    if (op.size() == 1 && at_ + 1 < text_.size()) {
      const char next = text_[at_ + 1];
      // "<" of "<=", "!" of "!=", "=" alone (no such operator), "&" and "|" alone.
      if ((op == "<" || op == ">" || op == "!") && next == '=') return false;
    }
    at_ += op.size();
    return true;
  }

  int add(Node node) {
    if (rule_.nodes_.size() >= kMostNodes) {
      failed_ = true;
      return -1;
    }
    rule_.nodes_.push_back(node);
    return static_cast<int>(rule_.nodes_.size() - 1);
  }

  int binary(char op, int a, int b) {
    if (a < 0 || b < 0) {
      failed_ = true;
      return -1;
    }
    return add({Kind::Binary, op, 0, a, b});
  }

  bool too_deep(int depth) {
    if (depth > kDeepest) failed_ = true;
    return failed_;
  }

  int choice(int depth) {
    if (too_deep(depth)) return -1;
    const int condition = either(depth);
    if (!take("?")) return condition;
    const int yes = choice(depth + 1);
    if (!take(":")) {
      failed_ = true;
      return -1;
    }
    const int no = choice(depth + 1);
    if (condition < 0 || yes < 0 || no < 0) {
      failed_ = true;
      return -1;
    }
    return add({Kind::Choice, 0, 0, condition, yes, no});
  }

  int either(int depth) {
    int left = both(depth);
    while (!failed_ && take("||")) left = binary('|', left, both(depth));
    return left;
  }

  int both(int depth) {
    int left = equality(depth);
    while (!failed_ && take("&&")) left = binary('&', left, equality(depth));
    return left;
  }

  int equality(int depth) {
    int left = relation(depth);
    for (;;) {
      if (failed_) return -1;
      if (take("=="))
        left = binary('=', left, relation(depth));
      else if (take("!="))
        left = binary('!', left, relation(depth));
      else
        return left;
    }
  }

  int relation(int depth) {
    int left = sum(depth);
    for (;;) {
      if (failed_) return -1;
      if (take("<="))
        left = binary('l', left, sum(depth));
      else if (take(">="))
        left = binary('g', left, sum(depth));
      else if (take("<"))
        left = binary('<', left, sum(depth));
      else if (take(">"))
        left = binary('>', left, sum(depth));
      else
        return left;
    }
  }

  int sum(int depth) {
    int left = product(depth);
    for (;;) {
      if (failed_) return -1;
      if (take("+"))
        left = binary('+', left, product(depth));
      else if (take("-"))
        left = binary('-', left, product(depth));
      else
        return left;
    }
  }

  int product(int depth) {
    int left = unary(depth);
    for (;;) {
      if (failed_) return -1;
      if (take("*"))
        left = binary('*', left, unary(depth));
      else if (take("/"))
        left = binary('/', left, unary(depth));
      else if (take("%"))
        left = binary('%', left, unary(depth));
      else
        return left;
    }
  }

  int unary(int depth) {
    if (too_deep(depth)) return -1;
    if (take("!")) {
      const int operand = unary(depth + 1);
      if (operand < 0) {
        failed_ = true;
        return -1;
      }
      return add({Kind::Not, 0, 0, operand});
    }
    return primary(depth);
  }

  int primary(int depth) {
    skip_blanks();
    if (at_ >= text_.size()) {
      failed_ = true;
      return -1;
    }
    const char c = text_[at_];
    if (c == 'n') {
      ++at_;
      return add({Kind::N});
    }
    if (c >= '0' && c <= '9') {
      std::uint64_t value = 0;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
        const unsigned digit = static_cast<unsigned>(text_[at_] - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
          failed_ = true;
          return -1;
        }
        value = value * 10 + digit;
        ++at_;
      }
      return add({Kind::Number, 0, value});
    }
    if (c == '(') {
      ++at_;
      const int inside = choice(depth + 1);
      if (!take(")")) failed_ = true;
      return failed_ ? -1 : inside;
    }
    failed_ = true;
    return -1;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  PluralRule& rule_;
  bool failed_ = false;
};

std::optional<PluralRule> PluralRule::parse(std::string_view expression) {
  PluralRule rule;
  RuleParser parser(expression, rule);
  if (!parser.parse() || rule.root_ < 0) return std::nullopt;
  return rule;
}

std::optional<std::uint64_t> PluralRule::form(std::uint64_t n) const {
  return evaluate(root_, n);
}

std::optional<std::uint64_t> PluralRule::evaluate(int index, std::uint64_t n) const {
  const Node& node = nodes_[static_cast<std::size_t>(index)];
  switch (node.kind) {
    case Node::Kind::Number:
      return node.value;
    case Node::Kind::N:
      return n;
    case Node::Kind::Not: {
      const auto v = evaluate(node.a, n);
      if (!v) return std::nullopt;
      return *v == 0 ? 1 : 0;
    }
    case Node::Kind::Choice: {
      const auto condition = evaluate(node.a, n);
      if (!condition) return std::nullopt;
      return evaluate(*condition != 0 ? node.b : node.c, n);
    }
    case Node::Kind::Binary:
      break;
  }
  const auto a = evaluate(node.a, n);
  if (!a) return std::nullopt;
  // && and || look at their right side only when they must, as in C.
  if (node.op == '&' && *a == 0) return 0;
  if (node.op == '|' && *a != 0) return 1;
  const auto b = evaluate(node.b, n);
  if (!b) return std::nullopt;
  switch (node.op) {
    case '*':
      return *a * *b;
    case '/':
      if (*b == 0) return std::nullopt;
      return *a / *b;
    case '%':
      if (*b == 0) return std::nullopt;
      return *a % *b;
    case '+':
      return *a + *b;
    case '-':
      return *a - *b;
    case '<':
      return *a < *b ? 1 : 0;
    case '>':
      return *a > *b ? 1 : 0;
    case 'l':
      return *a <= *b ? 1 : 0;
    case 'g':
      return *a >= *b ? 1 : 0;
    case '=':
      return *a == *b ? 1 : 0;
    case '!':
      return *a != *b ? 1 : 0;
    case '&':
    case '|':
      return *b != 0 ? 1 : 0;
    default:
      return std::nullopt;
  }
}

// ---- The catalogue ----------------------------------------------------------------------

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint64_t kMostForms = 100;

// The file's 32-bit numbers, in its own byte order; nothing past its end.
class Numbers {
 public:
  Numbers(std::string_view bytes, bool big_endian) : bytes_(bytes), big_(big_endian) {}
  std::optional<std::uint64_t> at(std::uint64_t offset) const {
    if (offset > bytes_.size() || bytes_.size() - offset < 4) return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const auto byte = static_cast<unsigned char>(bytes_[offset + (big_ ? i : 3 - i)]);
      v = (v << 8) | byte;
    }
    return v;
  }

 private:
  std::string_view bytes_;
  bool big_;
};

// Text number `i` of the table at `table`: its bytes, which must lie inside the file and be
// followed by the NUL the format puts after every text.
std::optional<std::string_view> text_at(std::string_view bytes, const Numbers& numbers,
                                        std::uint64_t table, std::uint64_t i) {
  const auto length = numbers.at(table + 8 * i);
  const auto offset = numbers.at(table + 8 * i + 4);
  if (!length || !offset) return std::nullopt;
  if (*offset > bytes.size() || bytes.size() - *offset <= *length) return std::nullopt;
  if (bytes[*offset + *length] != '\0') return std::nullopt;
  return bytes.substr(*offset, *length);
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The value of a header field ("Plural-Forms"), without the name; nothing when it is absent.
std::optional<std::string_view> header_field(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const std::size_t end = std::min(header.find('\n'), header.size());
    const std::string_view line = header.substr(0, end);
    header.remove_prefix(std::min(end + 1, header.size()));
    if (line.size() > name.size() && line[name.size()] == ':' &&
        lower(line.substr(0, name.size())) == lower(name))
      return line.substr(name.size() + 1);
  }
  return std::nullopt;
}

// "nplurals=3; plural=EXPRESSION;": the number of forms and the expression.
bool read_plural_forms(std::string_view field, std::uint64_t& forms, std::string_view& rule) {
  const std::size_t count_at = field.find("nplurals=");
  const std::size_t rule_at =
      field.find("plural=", count_at == std::string_view::npos ? 0 : count_at + 9);
  if (count_at == std::string_view::npos || rule_at == std::string_view::npos) return false;
  std::uint64_t n = 0;
  std::size_t at = count_at + 9;
  if (at >= field.size() || field[at] < '0' || field[at] > '9') return false;
  for (; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at) {
    n = n * 10 + static_cast<unsigned>(field[at] - '0');
    if (n > kMostForms) return false;
  }
  if (n == 0) return false;
  forms = n;
  rule = field.substr(rule_at + 7);
  rule = rule.substr(0, rule.find(';'));
  return true;
}

std::string_view first_form(std::string_view translation) {
  return translation.substr(0, translation.find('\0'));
}

}  // namespace

std::optional<Catalogue> Catalogue::read(std::string bytes) {
  Catalogue catalogue;
  catalogue.bytes_ = std::make_unique<const std::string>(std::move(bytes));
  const std::string_view all = *catalogue.bytes_;

  const auto magic = Numbers(all, false).at(0);
  if (!magic) return std::nullopt;
  bool big_endian = false;
  if (*magic != kMagic) {
    if (Numbers(all, true).at(0) != kMagic) return std::nullopt;
    big_endian = true;
  }
  const Numbers numbers(all, big_endian);
  const auto revision = numbers.at(4);
  const auto count = numbers.at(8);
  const auto originals = numbers.at(12);
  const auto translated = numbers.at(16);
  if (!revision || !count || !originals || !translated) return std::nullopt;
  if ((*revision >> 16) > 1) return std::nullopt;  // a major revision this reader does not know
  // Both tables inside the file, before any of their entries is read.
  for (const std::uint64_t table : {*originals, *translated})
    if (table > all.size() || (all.size() - table) / 8 < *count) return std::nullopt;

  for (std::uint64_t i = 0; i < *count; ++i) {
    const auto original = text_at(all, numbers, *originals, i);
    const auto translation = text_at(all, numbers, *translated, i);
    if (!original || !translation) return std::nullopt;
    if (translation->empty()) continue;  // not translated
    catalogue.translations_.emplace(first_form(*original), *translation);
  }

  // The header, the translation of "", says what the texts are.
  const auto header = catalogue.translations_.find("");
  if (header == catalogue.translations_.end()) return std::nullopt;
  const auto content_type = header_field(header->second, "Content-Type");
  if (!content_type || lower(*content_type).find("charset=utf-8") == std::string::npos)
    return std::nullopt;
  std::string_view rule = "n != 1";  // gettext's own when the header names no plural forms
  if (const auto field = header_field(header->second, "Plural-Forms"))
    if (!read_plural_forms(*field, catalogue.forms_, rule)) return std::nullopt;
  catalogue.rule_ = PluralRule::parse(rule);
  if (!catalogue.rule_) return std::nullopt;
  catalogue.translations_.erase(header);
  return catalogue;
}

std::optional<std::string_view> Catalogue::find(std::string_view text) const {
  const auto found = translations_.find(text);
  if (found == translations_.end()) return std::nullopt;
  const std::string_view form = first_form(found->second);
  if (form.empty()) return std::nullopt;  // a translation that starts with its end: none
  return form;
}

std::optional<std::string_view> Catalogue::find_plural(std::string_view one,
                                                       std::uint64_t n) const {
  const auto found = translations_.find(one);
  if (found == translations_.end()) return std::nullopt;
  const auto index = rule_->form(n);
  if (!index || *index >= forms_) return std::nullopt;
  std::string_view forms = found->second;
  for (std::uint64_t i = 0; i < *index; ++i) {
    const std::size_t end = forms.find('\0');
    if (end == std::string_view::npos) return std::nullopt;  // fewer forms than the rule says
    forms.remove_prefix(end + 1);
  }
  const std::string_view form = first_form(forms);
  if (form.empty()) return std::nullopt;
  return form;
}

// ---- The user's language ----------------------------------------------------------------

std::vector<std::string> languages_asked(
    const std::function<std::string(const char* name)>& variable,
    std::string_view system_language) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = variable(name);
    if (!locale.empty()) break;
  }
  if (locale.empty()) locale = system_language;
  if (locale.empty() || locale == "C" || locale == "POSIX") return {};

  std::vector<std::string_view> asked;
  const std::string list = variable("LANGUAGE");
  std::string_view rest = list;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find(':'), rest.size());
    if (end > 0) asked.push_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  if (asked.empty()) asked.push_back(locale);

  // "ru_RU.UTF-8@modifier" looks for ru_RU, then ru.
  std::vector<std::string> out;
  const auto add = [&out](std::string_view name) {
    if (name.empty() || name == "C" || name == "POSIX") return;
    // A language names a folder of catalogues: never a path that leads elsewhere.
    for (const char c : name)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return;
    if (std::find(out.begin(), out.end(), name) == out.end()) out.emplace_back(name);
  };
  for (std::string_view name : asked) {
    name = name.substr(0, name.find_first_of(".@"));
    add(name);
    add(name.substr(0, name.find('_')));
  }
  return out;
}

}  // namespace classbook::i18n::detail
