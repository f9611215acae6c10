// Every call the database extensions make into libcnp. The reason is the
// library's English sentence, the one `cnp validate` writes (which adds a
// hint of its own --compact option where a separator is to blame).
#include "cnp_adapter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <cnp/cnp.h>
#include <cnp/generator_options.h>

namespace {

std::string_view view(const char* text, size_t size)
{
    return std::string_view(text, size);
}

// Copies a text, cut to the buffer, and ends it with a zero byte; returns
// its length.
size_t copyText(std::string_view text, char* out, size_t capacity)
{
    // One byte is kept for the terminator: a 300-byte text put into a 256-byte buffer copies 255
    // bytes and returns 255.
    const size_t size = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), size);
    out[size] = '\0';
    return size;
}

size_t writeReason(const cnp::Check& check, std::string_view text, char* out)
{
    // The reason is always cut to CNPX_MESSAGE_CAPACITY, so out must hold at least that many
    // bytes.
    return copyText(cnp::reason(check, text), out, CNPX_MESSAGE_CAPACITY);
}

// The library's fields as they are; only the names are copied or looked up.
void readFields(const cnp::Fields& fields, cnpx_decoded* out)
{
    // Reached only when decode produced fields, so the text was at least all digits; each optional
    // field becomes a has_ flag plus its value, or 0 when absent.
    out->digits = true;
    out->has_sex = fields.sex.has_value();
    if (out->has_sex) {
        out->sex = *fields.sex == cnp::Sex::male ? 'M' : 'F';
        out->sex_text = cnp::sexName(*fields.sex);
    }
    out->has_year = fields.year.has_value();
    out->year = fields.year.value_or(0);
    out->year_of_century = fields.yearOfCentury;
    out->has_month = fields.month.has_value();
    out->month = fields.month.value_or(0);
    if (out->has_month)
        out->month_name = cnp::monthNames[static_cast<size_t>(out->month)];
    out->has_day = fields.day.has_value();
    out->day = fields.day.value_or(0);
    out->has_birth_date = fields.birthDate.has_value();
    out->county_code = fields.countyCode;
    out->has_county = fields.countyName.has_value();
    if (out->has_county)
        copyText(*fields.countyName, out->county, sizeof out->county);
    out->registry_number = fields.registryNumber;
    out->control_digit = fields.controlDigit;
}

std::optional<std::string_view> given(const cnpx_text& text)
{
    // A null pointer means the option was not given; otherwise exactly size bytes are taken, with
    // no terminator needed.
    if (text.text == nullptr)
        return std::nullopt;
    return view(text.text, text.size);
}

// The options read by the library, which refuses them by name.
cnp::GeneratorOptions optionsOf(const cnpx_options& given_options)
{
    cnp::GeneratorOptions options;
    const std::pair<const char*, cnpx_text> texts[] = {
        {"sex", given_options.sex},     {"born", given_options.born}, {"county", given_options.county},
        {"today", given_options.today}, {"age", given_options.age},   {"registry", given_options.registry},
    };
    // Only the options given are passed on, by name, so the others keep the defaults of
    // GeneratorOptions; a refused value throws cnp::OptionError, which cnpx_generator_start
    // catches.
    for (const auto& [name, text] : texts) {
        if (const auto value = given(text))
            cnp::readOption(options, name, *value);
    }
    options.unique = given_options.unique;
    return options;
}

void refuse(const cnp::OptionError& refused, cnpx_refusal* refusal)
{
    // Both the option name and the refusal are cut to their fields and ended with a zero byte.
    copyText(refused.option(), refusal->option, sizeof refusal->option);
    copyText(refused.refusal(), refusal->refusal, sizeof refusal->refusal);
}

}  // namespace

extern "C" {

bool cnpx_is_valid(const char* text, size_t size)
{
    return cnp::isValid(view(text, size));
}

cnpx_status cnpx_reason(const char* text, size_t size, char* out, size_t* length)
{
    const std::string_view given = view(text, size);
    const cnp::Check check = cnp::check(given);
    *length = 0;
    if (check.valid())
        return CNPX_DONE;
    // Building the reason can allocate; on bad_alloc the length stays 0.
    try {
        *length = writeReason(check, given, out);
        return CNPX_DONE;
    } catch (const std::bad_alloc&) {
        return CNPX_NO_MEMORY;
    }
}

cnpx_status cnpx_compact(const char* text, size_t size, char* out, size_t* out_size)
{
    try {
        const std::string compacted = cnp::compact(view(text, size));
        *out_size = std::min(compacted.size(), size);
        std::memcpy(out, compacted.data(), *out_size);
        return CNPX_DONE;
    } catch (const std::bad_alloc&) {
        return CNPX_NO_MEMORY;
    }
}

cnpx_status cnpx_parse(const char* text, size_t size, char* digits, char* reason)
{
    try {
        // Separators are removed before judging, but the reason is built from the text as typed,
        // so its wording refers to what the caller passed; on success digits gets exactly
        // CNPX_LENGTH bytes, with no terminator.
        const std::string compacted = cnp::compact(view(text, size));
        const cnp::Check check = cnp::check(compacted);
        if (check.valid()) {
            std::memcpy(digits, compacted.data(), CNPX_LENGTH);
            return CNPX_DONE;
        }
        copyText(cnp::reasonAsTyped(check, view(text, size)), reason, CNPX_MESSAGE_CAPACITY);
        return CNPX_REFUSED;
    } catch (const std::bad_alloc&) {
        return CNPX_NO_MEMORY;
    }
}

cnpx_status cnpx_decode(const char* text, size_t size, cnpx_decoded* out)
{
    *out = cnpx_decoded{};
    try {
        const cnp::Decoded decoded = cnp::decode(view(text, size));
        out->valid = decoded.valid();
        if (decoded.fields)
            readFields(*decoded.fields, out);
        return CNPX_DONE;
    } catch (const std::bad_alloc&) {
        return CNPX_NO_MEMORY;
    }
}

size_t cnpx_generator_size(void)
{
    // Together with the alignment, this lets a C caller set aside storage for the generator that
    // cnpx_generator_start builds in place.
    return sizeof(cnp::Generator);
}

size_t cnpx_generator_alignment(void)
{
    return alignof(cnp::Generator);
}

cnpx_status cnpx_generator_start(void* place, const cnpx_options* options, uint64_t* count,
                                 cnpx_refusal* refusal)
{
    try {
        // Count and seed are read before anything is built, so a refusal of either leaves place
        // empty; an absent option is read as empty text.
        const std::uint64_t asked = cnp::readCount(given(options->n).value_or(""));
        const std::uint32_t seed = cnp::readSeed(given(options->seed).value_or(""));
        auto* generator = new (place) cnp::Generator(optionsOf(*options), seed);
        // If reserve throws, the generator is destroyed before rethrowing, so after any failed
        // start place holds no live object and cnpx_generator_end must not be called; count is
        // written only on success.
        try {
            generator->reserve(asked);
        } catch (...) {
            generator->~Generator();
            throw;
        }
        *count = asked;
        return CNPX_DONE;
    } catch (const cnp::OptionError& refused) {
        refuse(refused, refusal);
        return CNPX_REFUSED;
    } catch (const std::bad_alloc&) {
        return CNPX_NO_MEMORY;
    }
}

void cnpx_generator_end(void* place)
{
    // Destroys the generator in place; the storage itself stays the caller's to free.
    static_cast<cnp::Generator*>(place)->~Generator();
}

cnpx_status cnpx_generator_next(void* place, char* out)
{
    try {
        static_cast<cnp::Generator*>(place)->next(out);
        return CNPX_DONE;
    } catch (const std::bad_alloc&) {
        return CNPX_NO_MEMORY;
    }
}

}  // extern "C"
