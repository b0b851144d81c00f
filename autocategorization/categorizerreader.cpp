// Reading the rule definition file.
#include "autocategorization/categorizer.h"

#include "autocategorization/terms/accountdata.h"
#include "autocategorization/terms/number.h"
#include "autocategorization/terms/patternterms.h"
#include "autocategorization/terms/regularexpression.h"
#include "autocategorization/terms/templaterule.h"
#include "autocategorization/terms/text.h"
#include "autocategorization/text.h"

#include <algorithm>
#include <fstream>

namespace autocategorization_manager {

// Reads the binary rule definitions from a stream and builds rules, template rules, combination
// rules and keyword tables from them. Both load methods lead to read_definitions, which has
// read_records parse the sections in file order and then calls build_index. The records carry no
// overall length, so each reader must consume exactly its own bytes or everything after it is
// misread. The small readers give zeros at the end of the data without complaint; read_records
// checks the stream after each group of fields. read_term collects the raw fields of a term, and
// create_term turns them into an object.
std::uint32_t categorizer::read_uint_le(std::istream& in, int n)
{
    std::uint32_t value = 0;
    // At most four bytes are taken, even for a larger n, because a shift by 32 would be undefined.
    for (int i = 0; i < n && i < 4; ++i) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof())
            break;
        // The first byte is the lowest: 34 12 reads as 0x1234. Going through unsigned char to a
        // 32-bit unsigned value keeps bytes from 0x80 up from spreading a sign into the higher
        // bits.
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << (8 * i);
    }
    return value;
}

// Reads four bytes as two halves, low half first, and returns them signed: FF FF FF FF gives -1.
// read_records relies on this when it treats ids of zero or less as not set.
std::int32_t categorizer::read_id(std::istream& in)
{
    const std::uint32_t low = read_uint_le(in, 2);
    const std::uint32_t high = read_uint_le(in, 2);
    return static_cast<std::int32_t>(low | (high << 16));
}

// The result has n bytes even if the stream holds fewer. A short read sets the eof and fail bits,
// which is how the caller learns of it.
std::string categorizer::read_string(std::istream& in, std::size_t n)
{
    std::string s(n, '\0');
    if (n > 0) {
        in.read(&s[0], static_cast<std::streamsize>(n));
        // What was not there stays zero bytes.
    }
    return s;
}

std::int32_t categorizer::read_int8(std::istream& in)
{
    const int c = in.get();
    // Zero is also a valid value, so only the state of the stream tells the end of the data from a
    // real zero.
    if (c == std::char_traits<char>::eof())
        return 0;
    // The two casts make the byte signed whatever the sign of plain char is: 0xFF gives -1.
    return static_cast<std::int32_t>(static_cast<signed char>(static_cast<unsigned char>(c)));
}

// The raw fields of one term as read_term finds them, before create_term builds an object. The
// value lists are moved out of it, so what is needed from them must be read beforehand.
struct categorizer::term_record
{
    bool negated = false;
    std::uint32_t weight = 0;
    std::int32_t position = 0;
    std::uint32_t field = 0;
    std::uint32_t operation = 0;
    std::uint32_t kind = 0;
    terms::keywords values;
    // Values that contain "@@", kept apart from the fixed ones. Only terms of rules fill this; in
    // keyword tables such values stay in the ordinary list.
    terms::keywords placeholder_values;
    bool has_value_list = false;
};

// A type byte says how the value is stored, and every form is turned into text. An unknown type
// consumes no further bytes and gives an empty text.
std::string categorizer::read_value(std::istream& in, std::uint32_t kind)
{
    const std::uint32_t type = read_uint_le(in, 1);
    switch (type) {
    case 0: {
        std::string t = read_string(in, read_uint_le(in, 2));
        // Kind 1 is a regular expression and must keep its case, since upper-casing would turn \d
        // into \D and reverse its meaning.
        return kind == 1 ? t : to_upper_ascii(t);
    }
    case 1:
        return std::to_string(read_id(in));
    case 2: {
        const std::int32_t integer = read_id(in);
        const std::int32_t fraction = read_id(in);
        const std::uint32_t width = read_uint_le(in, 1);
        std::string f = std::to_string(fraction);
        // The fraction is stored as a number and has lost its leading zeros; width restores them.
        // Integer 3, fraction 5 and width 2 give "3.05".
        if (f.size() < width)
            f.insert(0, width - f.size(), '0');
        return std::to_string(integer) + "." + f;
    }
    default:
        return std::string();
    }
}

// Reads one term in either of two forms. Returns false for kinds from 14 up, which have no term
// class. The caller has to check the stream itself, because a term cut short is not reported here.
bool categorizer::read_term(std::istream& in, bool keyword_form, term_record& t)
{
    const std::uint32_t flags = read_uint_le(in, 1);
    // Only the lowest bit is used.
    t.negated = (flags & 1) != 0;
    t.weight = read_uint_le(in, 1);
    t.position = read_int8(in);
    t.field = read_uint_le(in, 1);
    t.operation = read_uint_le(in, 1);
    t.kind = read_uint_le(in, 1);
    t.has_value_list = false;
    // In a rule, a term of such a kind is taken to have no value list, so reading stops here. In a
    // keyword table the list is read regardless of the kind, which keeps the stream at the start
    // of the next record.
    if (!keyword_form && t.kind >= 14)
        return false;
    t.has_value_list = true;
    const std::uint32_t count = read_uint_le(in, 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The count comes from the file and can be as high as 65535, so a file cut short would
        // otherwise add thousands of empty values.
        if (in.eof())
            break; // the rest would read as empty values
        std::string text = read_value(in, t.kind);
        if (keyword_form) {
            types::number_set numbers;
            // In keyword tables each value is followed by its own list of rule numbers, two bytes
            // for the count and two for each number.
            const std::uint32_t k = read_uint_le(in, 2);
            for (std::uint32_t j = 0; j < k && !in.eof(); ++j)
                numbers.insert(read_uint_le(in, 2));
            t.values.emplace_back(std::move(text), std::move(numbers));
        } else if (text.find("@@") != std::string::npos) {
            t.placeholder_values.emplace_back(std::move(text));
        } else {
            t.values.emplace_back(std::move(text));
        }
    }
    return t.kind < 14;
}

// Returns 0 after reading, -1 if the file cannot be opened or does not start with the expected
// mark, and -2 on an error while reading. If opening fails, the definitions loaded before stay in
// place, as they are cleared only in read_records. Binary mode matters because text mode may alter
// bytes on some platforms.
int categorizer::load(const std::string& path)
{
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in.is_open() || !in.good())
        return -1;
    return read_definitions(in);
}

// Reads from the current position of the stream, which stays with the caller. A stream already in
// a bad state is turned down before anything is cleared.
int categorizer::load(std::istream& in)
{
    if (!in.good())
        return -1;
    return read_definitions(in);
}

namespace {

// The data ended inside a record: the file is damaged, and nothing of it is used.
struct damaged_file : std::runtime_error
{
    // The separate type lets read_records tell this case from other exceptions and discard
    // everything.
    damaged_file() : std::runtime_error("rule file ends inside a record") {}
};

} // namespace

void categorizer::clear_definitions()
{
    m_keyword_tables.clear();
    m_rules = std::make_shared<types::rule_list>();
    // The old list is emptied before it is replaced, because create_term passes this same pointer
    // to template terms. Whoever still holds it then sees no rules, and a cycle between the list
    // and terms inside it is broken.
    if (m_template_rules)
        m_template_rules->clear();
    m_template_rules = std::make_shared<types::template_rule_list>();
    m_combination_rules.clear();
    m_combination_members.clear();
}

int categorizer::read_definitions(std::istream& in)
{
    const int result = read_records(in);
    // Runs after a failed read too, so that the index is rebuilt from what the definitions hold by
    // then, not from those of the previous load.
    build_index();
    return result;
}

int categorizer::read_records(std::istream& in)
{
    // Comes first so that an early return cannot leave old and new definitions mixed.
    clear_definitions();

    // A file may end between two records (what is missing reads as nothing), never inside one.
    const auto ended = [&in] { return in.peek() == std::char_traits<char>::eof(); };
    // Must be called after a group of fields and before acting on them, because the readers hand
    // out zeros at the end of the data. The eof bit is set only by an attempt to read past the
    // last byte, so a record that ends exactly with the file passes.
    const auto whole = [&in] {
        if (in.eof() || in.fail())
            throw damaged_file();
    };

    try {
        // An empty stream is not an error: it gives an empty set of definitions.
        if (ended())
            return 0;
        if (read_string(in, 6) != "KRVACF") {
            logger->debug("!!! No categorisation definition stream !!!");
            return -1;
        }
        const std::uint32_t major = read_uint_le(in, 1);
        const std::uint32_t minor = read_uint_le(in, 1);
        const std::uint32_t patch = read_uint_le(in, 1);
        const std::uint32_t day = read_uint_le(in, 1);
        const std::uint32_t month = read_uint_le(in, 1);
        // The year is the only header number of two bytes. The date is not padded: the bytes 07 05
        // E4 07 give "2020-5-7".
        const std::uint32_t year = read_uint_le(in, 2);
        m_definition_version = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
        m_definition_date = std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
        logger->debug("Definition file version: " + m_definition_version + "\n" + "Date: " + m_definition_date + "\n");

        const std::uint32_t rule_count = read_uint_le(in, 2);
        whole();
        // Numbers the ordinary rules from 1 in file order. Dropped and template rules do not
        // advance it: for an ordinary, a template and another ordinary rule the values are 1, 2
        // and 2.
        std::uint32_t sequence = 1;
        for (std::uint32_t r = 0; r < rule_count; ++r) {
            if (ended())
                return 0;
            const std::int32_t first = read_id(in);
            const std::int32_t second = read_id(in);
            const std::int32_t third = read_id(in);
            const std::int32_t template_id = read_id(in);
            const bool is_final = read_uint_le(in, 1) != 0;
            const std::uint32_t exclusion = read_uint_le(in, 4);
            const std::uint32_t base_score = read_uint_le(in, 1);
            const std::uint32_t term_count = read_uint_le(in, 2);
            whole();
            if (first <= 0 && second <= 0 && third <= 0 && template_id <= 0)
                continue; // dropped: no terms and no suppression list follow

            std::vector<terms::term_ptr> rule_terms;
            // The highest score the rule can reach by weights: a base of 10 with terms of 20 and 5
            // gives 35. Skipped terms add nothing.
            std::uint32_t max_score = base_score;
            for (std::uint32_t i = 0; i < term_count; ++i) {
                term_record t;
                const bool kept = read_term(in, false, t);
                // Checked before the term is skipped as well, so a cut-off term is not mistaken
                // for one of an unknown kind.
                whole();
                if (!kept)
                    continue;
                max_score += t.weight;
                auto term = create_term(t.field, t.operation, t.kind, t.position, t.weight, t.negated,
                                        std::move(t.values), std::move(t.placeholder_values));
                if (term)
                    rule_terms.push_back(std::move(term));
            }
            types::number_set suppressed;
            const std::uint32_t suppression_count = read_uint_le(in, 2);
            // Stops at the end of the data, so a large count does not keep the loop running; the
            // check below then rejects the record.
            for (std::uint32_t i = 0; i < suppression_count && !in.eof(); ++i)
                suppressed.insert(read_uint_le(in, 2));
            whole();

            logger->debug("rule for: " + std::to_string(first) + ";" + std::to_string(second) + ";"
                          + std::to_string(third) + "; final: " + (is_final ? "1" : "0")
                          + "; terms: " + std::to_string(term_count) + "\n");
            // A template id takes the place of the first category and sends the rule to the
            // template list instead of m_rules.
            const bool is_template = template_id > 0;
            types::rule rule(types::category_score(is_template ? template_id : first, base_score),
                             types::category_score(second, base_score), types::category_score(third, base_score),
                             is_final, exclusion, max_score, std::move(rule_terms), sequence, std::move(suppressed));
            if (is_template) {
                auto list = m_template_rules->find(static_cast<std::uint32_t>(template_id));
                // Several rules may share one template id. The first creates the list and later
                // ones are appended to it in file order.
                if (!list) {
                    list = std::make_shared<types::rule_list>();
                    m_template_rules->insert(static_cast<std::uint32_t>(template_id), list);
                }
                list->append(std::move(rule));
            } else {
                m_rules->append(std::move(rule));
                ++sequence;
            }
        }

        // The sections that follow are optional: a file that stops here counts as fully loaded.
        if (ended())
            return 0;
        const std::uint32_t combination_count = read_uint_le(in, 2);
        whole();
        for (std::uint32_t c = 0; c < combination_count; ++c) {
            if (ended())
                return 0;
            const std::int32_t id = read_id(in);
            const std::uint32_t score = read_uint_le(in, 1);
            const std::uint32_t members = read_uint_le(in, 1);
            std::vector<types::category_score> parts;
            for (std::uint32_t m = 0; m < members && !in.eof(); ++m) {
                const std::int32_t member = read_id(in);
                const std::uint32_t member_score = read_uint_le(in, 1);
                parts.emplace_back(member, member_score);
            }
            whole();
            // The part ids have to be collected before the list is moved into the rule on the next
            // line, after which it can no longer be relied on.
            for (const auto& part : parts)
                m_combination_members.insert(static_cast<std::uint32_t>(part.id));
            m_combination_rules.emplace_back(types::category_score(id, score), std::move(parts));
        }

        if (ended())
            return 0;
        const std::uint32_t table_count = read_uint_le(in, 2);
        whole();
        for (std::uint32_t k = 0; k < table_count; ++k) {
            if (ended())
                return 0;
            const std::uint32_t term_count = read_uint_le(in, 2);
            whole();
            std::vector<terms::term_ptr> table_terms;
            types::number_set governed;
            for (std::uint32_t i = 0; i < term_count; ++i) {
                term_record t;
                // The result can be ignored because the kind is tested again below, after the rule
                // numbers have been taken.
                read_term(in, true, t);
                whole();
                // Rule numbers are gathered even from terms that are then skipped, so the table
                // still knows every rule its values refer to. This must happen before the values
                // are moved.
                for (const auto& v : t.values)
                    governed.insert(v.rule_numbers.begin(), v.rule_numbers.end());
                if (t.kind >= 14 || t.values.empty())
                    continue;
                // The stable sort keeps equal keywords in file order. It has to come before
                // create_term, which takes the values over.
                std::stable_sort(t.values.begin(), t.values.end());
                auto term = create_term(t.field, t.operation, t.kind, t.position, t.weight, t.negated,
                                        std::move(t.values), {});
                if (!term)
                    continue;
                // Set only for terms of keyword tables; terms of rules stay in their normal mode.
                term->set_collect_mode(true);
                table_terms.push_back(std::move(term));
            }
            // A table without usable terms is dropped together with the rule numbers gathered for
            // it.
            if (!table_terms.empty())
                m_keyword_tables.emplace_back(std::move(table_terms), std::move(governed));
        }
        // This handler has to stand before the one for std::exception, from which damaged_file
        // derives, or it would never run. It removes everything read so far and replaces version
        // and date with a visible note.
        return 0;
    } catch (const damaged_file& e) {
        logger->error("Error while importing categorization rules\n");
        logger->error(std::string("Reason: ") + e.what());
        clear_definitions();
        m_definition_version = "File not loaded!";
        m_definition_date = "File not loaded!";
        return -2;
    } catch (const std::exception& e) {
        logger->error("Error while importing categorization rules\n");
        logger->error(std::string("Reason: ") + e.what());
        // Only the ordinary rules are emptied here; version and date keep what the header gave.
        m_rules = std::make_shared<types::rule_list>();
        return -2;
    } catch (...) {
        logger->error("Error while importing categorization rules\n");
        m_rules = std::make_shared<types::rule_list>();
        return -2;
    }
}

// The field decides first: 0, 1, 10 and 11 give a number, 7 an account and 12 a template rule,
// whatever kind the file states. Only for other fields does the kind choose the class, and an
// unknown kind gives null, so callers must test the result.
terms::term_ptr categorizer::create_term(std::uint32_t field, std::uint32_t operation, std::uint32_t kind,
                                         std::int32_t position, std::uint32_t weight, bool negated,
                                         terms::keywords values, terms::keywords placeholder_values)
{
    using namespace terms;
    term_ptr term;
    // The tag carries the wanted class as its nested type, since the class cannot be named
    // directly when calling a generic lambda. The value lists are captured by reference and moved,
    // so this may run only once per call. The term gets own_kind, not the kind from the file.
    auto make = [&](auto tag, std::uint32_t own_kind, std::uint32_t op) {
        using T = typename decltype(tag)::type;
        return std::make_shared<T>(field, op, own_kind, position, weight, negated, std::move(values),
                                   std::move(placeholder_values));
    };
    struct tag_number { using type = number; };
    struct tag_account { using type = account_data; };
    switch (field) {
    case 0:
    case 10:
    case 11:
        // The operation from the file is ignored for these fields; they are compared for equality.
        // Field 1 below keeps its operation.
        term = make(tag_number(), 12, op_number_equals);
        break;
    case 1:
        term = make(tag_number(), 12, operation);
        break;
    case 7:
        term = make(tag_account(), 11, operation);
        break;
    case 12:
        // The term is given the shared list and not particular rules, so it can be created while
        // the list is still being filled from the file.
        term = std::make_shared<template_rule>(m_template_rules, weight, negated, std::move(values),
                                               std::move(placeholder_values));
        break;
    default:
        switch (kind) {
        case 0: term = make(std::common_type<text>(), 0, operation); break;
        case 1: term = make(std::common_type<regular_expression>(), 1, operation); break;
        case 2: term = make(std::common_type<credit_card_number>(), 2, operation); break;
        case 3: term = make(std::common_type<license_number>(), 3, operation); break;
        case 4: term = make(std::common_type<zip_code>(), 4, operation); break;
        case 5: term = make(std::common_type<tax_number>(), 5, operation); break;
        case 6: term = make(std::common_type<customer_number>(), 6, operation); break;
        case 7: term = make(std::common_type<terms::date>(), 7, operation); break;
        case 8: term = make(std::common_type<internet_address>(), 8, operation); break;
        case 9: term = make(std::common_type<email>(), 9, operation); break;
        case 10: term = make(std::common_type<cash_terminal>(), 10, operation); break;
        case 11: term = make(std::common_type<account_data>(), 11, operation); break;
        case 12: term = make(std::common_type<number>(), 12, operation); break;
        case 13:
            term = std::make_shared<template_rule>(m_template_rules, weight, negated, std::move(values),
                                                   std::move(placeholder_values));
            break;
        // Has to return at once, because the logger is set through the pointer below.
        default: return nullptr;
        }
    }
    term->set_logger(logger);
    return term;
}

// The arguments stand in another order than in the method above. Nearly all are integers, so the
// compiler will not notice if they are mixed up. Terms made this way have no placeholder values.
terms::term_ptr categorizer::create_term(std::uint32_t weight, bool negated, std::int32_t position,
                                         std::uint32_t field, std::uint32_t operation, std::uint32_t kind,
                                         terms::keywords values)
{
    return create_term(field, operation, kind, position, weight, negated, std::move(values), {});
}

terms::term_ptr categorizer::create_currency_term(std::uint32_t weight, bool negated, std::int32_t position,
                                                  std::uint32_t field, std::uint32_t operation, std::uint32_t kind)
{
    terms::keywords values;
    // The codes are in upper case, like the texts that read_value returns for kinds other than
    // regular expressions.
    for (const char* code : {"EUR", "USD", "CAD", "AUD", "NZD", "GBP", "CHF", "RUB", "NOK", "SEK", "PLN", "TRY",
                             "CNY", "JPY"})
        values.emplace_back(code);
    return create_term(weight, negated, position, field, operation, kind, std::move(values));
}

} // namespace autocategorization_manager
