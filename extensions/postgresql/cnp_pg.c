/* The PostgreSQL extension cnp: the base type cnp, a valid CNP kept as an
 * eight-byte number, and functions over text that judge and decode CNPs
 * without raising, for filtering dirty columns. Every answer comes from
 * libcnp through cnp_adapter.h; nothing here knows a rule of the CNP. */
#include "postgres.h"

#include "access/htup_details.h"
#include "fmgr.h"
#include "funcapi.h"
#include "mb/pg_wchar.h"
#include "libpq/pqformat.h"
#include "utils/builtins.h"
#include "utils/date.h"
#include "utils/datetime.h"
#include "utils/lsyscache.h"
#include "catalog/pg_type.h"
#include "parser/parse_coerce.h"
#include "lib/stringinfo.h"

#include "cnp_adapter.h"

PG_MODULE_MAGIC;

/* A CNP of the type is its 13 digits read as one number: the first digit
 * is never 0, so the number always has 13 digits and orders as the text. */
static int64 number_of_digits(const char* digits)
{
    int64 number = 0;
    for (int i = 0; i < CNPX_LENGTH; ++i)
        number = number * 10 + (digits[i] - '0');
    return number;
}

static void digits_of_number(int64 number, char* digits)
{
    for (int i = CNPX_LENGTH - 1; i >= 0; --i) {
        digits[i] = (char)('0' + number % 10);
        number /= 10;
    }
}

static void raise_out_of_memory(void)
{
    ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("out of memory")));
}

/* The library reads UTF-8. In a database of another encoding (LATIN1,
 * WIN1250...) a text that holds more than ASCII, which every server encoding
 * shares with UTF-8, is converted to UTF-8 before the library sees it, and
 * what the library makes of it is converted back. SQL_ASCII names no
 * encoding: its bytes go to the library as they are. */
static bool is_ascii(const char* text, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        if ((unsigned char)text[i] >= 0x80)
            return false;
    return true;
}

/* The text in UTF-8: the given bytes themselves when they are already, else
 * a converted copy, whose size replaces *size. */
static const char* utf8_of(const char* given, size_t* size)
{
    int encoding = GetDatabaseEncoding();
    char* converted;
    if (encoding == PG_UTF8 || encoding == PG_SQL_ASCII || is_ascii(given, *size))
        return given;
    converted = pg_server_to_any(given, (int)*size, PG_UTF8);
    if (converted != given)
        *size = strlen(converted);
    return converted;
}

/* A text the library made in UTF-8 of a text utf8_of converted (converted
 * true), back in the database's encoding. */
static text* database_text(const char* made, size_t size, bool converted)
{
    char* server;
    if (!converted)
        return cstring_to_text_with_len(made, (int)size);
    server = pg_any_to_server(made, (int)size, PG_UTF8);
    return cstring_to_text_with_len(server, server == made ? (int)size : (int)strlen(server));
}

/* The input as an error message quotes it: whole up to a few times a
 * CNP's length, else its start (cut between characters) and "...", so
 * that a megabyte pasted by mistake does not become a megabyte of log. */
static const char* quoted_input(const char* input)
{
    const int shown = 40;
    int length = (int)strlen(input);
    if (length <= shown)
        return input;
    return psprintf("%.*s...", pg_mbcliplen(input, length, shown), input);
}

PG_FUNCTION_INFO_V1(cnp_in);
Datum cnp_in(PG_FUNCTION_ARGS)
{
    const char* input = PG_GETARG_CSTRING(0);
    size_t size = strlen(input);
    const char* utf8 = utf8_of(input, &size);
    char digits[CNPX_LENGTH];
    char reason[CNPX_MESSAGE_CAPACITY];
    cnpx_status status = cnpx_parse(utf8, size, digits, reason);
    if (status == CNPX_NO_MEMORY)
        raise_out_of_memory();
    if (status == CNPX_REFUSED)
        ereport(ERROR, (errcode(ERRCODE_INVALID_TEXT_REPRESENTATION),
                        errmsg("invalid CNP \"%s\": %s", quoted_input(input),
                               text_to_cstring(database_text(reason, strlen(reason), utf8 != input)))));
    PG_RETURN_INT64(number_of_digits(digits));
}

PG_FUNCTION_INFO_V1(cnp_out);
Datum cnp_out(PG_FUNCTION_ARGS)
{
    char* text = palloc(CNPX_LENGTH + 1);
    digits_of_number(PG_GETARG_INT64(0), text);
    text[CNPX_LENGTH] = '\0';
    PG_RETURN_CSTRING(text);
}

/* The binary form is the number itself; what arrives is judged as the text
 * form is, since a client can send any eight bytes. */
PG_FUNCTION_INFO_V1(cnp_recv);
Datum cnp_recv(PG_FUNCTION_ARGS)
{
    StringInfo buffer = (StringInfo)PG_GETARG_POINTER(0);
    int64 number = pq_getmsgint64(buffer);
    char digits[CNPX_LENGTH + 1];
    if (number < 0 || number > INT64CONST(9999999999999))
        ereport(ERROR, (errcode(ERRCODE_INVALID_BINARY_REPRESENTATION),
                        errmsg("invalid CNP in binary form: " INT64_FORMAT " is not 13 digits", number)));
    digits_of_number(number, digits);
    digits[CNPX_LENGTH] = '\0';
    if (!cnpx_is_valid(digits, CNPX_LENGTH)) {
        char reason[CNPX_MESSAGE_CAPACITY];
        size_t length;
        if (cnpx_reason(digits, CNPX_LENGTH, reason, &length) != CNPX_DONE)
            raise_out_of_memory();
        reason[length] = '\0';
        ereport(ERROR, (errcode(ERRCODE_INVALID_BINARY_REPRESENTATION),
                        errmsg("invalid CNP \"%s\" in binary form: %s", digits, reason)));
    }
    PG_RETURN_INT64(number);
}

PG_FUNCTION_INFO_V1(cnp_send);
Datum cnp_send(PG_FUNCTION_ARGS)
{
    StringInfoData buffer;
    pq_begintypsend(&buffer);
    pq_sendint64(&buffer, PG_GETARG_INT64(0));
    PG_RETURN_BYTEA_P(pq_endtypsend(&buffer));
}

PG_FUNCTION_INFO_V1(cnp_is_valid_text);
Datum cnp_is_valid_text(PG_FUNCTION_ARGS)
{
    text* given = PG_GETARG_TEXT_PP(0);
    size_t size = VARSIZE_ANY_EXHDR(given);
    const char* utf8 = utf8_of(VARDATA_ANY(given), &size);
    PG_RETURN_BOOL(cnpx_is_valid(utf8, size));
}

PG_FUNCTION_INFO_V1(cnp_reason_text);
Datum cnp_reason_text(PG_FUNCTION_ARGS)
{
    text* given = PG_GETARG_TEXT_PP(0);
    size_t size = VARSIZE_ANY_EXHDR(given);
    const char* utf8 = utf8_of(VARDATA_ANY(given), &size);
    char reason[CNPX_MESSAGE_CAPACITY];
    size_t length;
    if (cnpx_reason(utf8, size, reason, &length) != CNPX_DONE)
        raise_out_of_memory();
    if (length == 0)
        PG_RETURN_NULL();
    PG_RETURN_TEXT_P(database_text(reason, length, utf8 != VARDATA_ANY(given)));
}

PG_FUNCTION_INFO_V1(cnp_compact_text);
Datum cnp_compact_text(PG_FUNCTION_ARGS)
{
    text* given = PG_GETARG_TEXT_PP(0);
    size_t size = VARSIZE_ANY_EXHDR(given), kept;
    const char* utf8 = utf8_of(VARDATA_ANY(given), &size);
    text* compacted = palloc(VARHDRSZ + size);
    if (cnpx_compact(utf8, size, VARDATA(compacted), &kept) != CNPX_DONE)
        raise_out_of_memory();
    if (utf8 != VARDATA_ANY(given))
        PG_RETURN_TEXT_P(database_text(VARDATA(compacted), kept, true));
    SET_VARSIZE(compacted, VARHDRSZ + kept);
    PG_RETURN_TEXT_P(compacted);
}

/* The decoding functions take text or cnp: a cnp is decoded from its 13
 * digits, text as given. */
static void decode_argument(FunctionCallInfo fcinfo, bool is_cnp, cnpx_decoded* decoded)
{
    cnpx_status status;
    if (is_cnp) {
        char digits[CNPX_LENGTH];
        digits_of_number(PG_GETARG_INT64(0), digits);
        status = cnpx_decode(digits, CNPX_LENGTH, decoded);
    } else {
        text* given = PG_GETARG_TEXT_PP(0);
        size_t size = VARSIZE_ANY_EXHDR(given);
        const char* utf8 = utf8_of(VARDATA_ANY(given), &size);
        status = cnpx_decode(utf8, size, decoded);
    }
    if (status != CNPX_DONE)
        raise_out_of_memory();
}

static DateADT date_of(const cnpx_decoded* decoded)
{
    return date2j(decoded->year, decoded->month, decoded->day) - POSTGRES_EPOCH_JDATE;
}

static Datum birth_date(FunctionCallInfo fcinfo, bool is_cnp)
{
    cnpx_decoded decoded;
    decode_argument(fcinfo, is_cnp, &decoded);
    if (!decoded.has_birth_date)
        PG_RETURN_NULL();
    PG_RETURN_DATEADT(date_of(&decoded));
}

static Datum sex(FunctionCallInfo fcinfo, bool is_cnp)
{
    cnpx_decoded decoded;
    decode_argument(fcinfo, is_cnp, &decoded);
    if (!decoded.has_sex)
        PG_RETURN_NULL();
    PG_RETURN_BPCHAR_P(cstring_to_text_with_len(&decoded.sex, 1));
}

static Datum county_code(FunctionCallInfo fcinfo, bool is_cnp)
{
    cnpx_decoded decoded;
    decode_argument(fcinfo, is_cnp, &decoded);
    if (!decoded.digits)
        PG_RETURN_NULL();
    PG_RETURN_INT16((int16)decoded.county_code);
}

static Datum county(FunctionCallInfo fcinfo, bool is_cnp)
{
    cnpx_decoded decoded;
    decode_argument(fcinfo, is_cnp, &decoded);
    if (!decoded.has_county)
        PG_RETURN_NULL();
    PG_RETURN_TEXT_P(cstring_to_text(decoded.county));
}

static Datum registry_number(FunctionCallInfo fcinfo, bool is_cnp)
{
    cnpx_decoded decoded;
    decode_argument(fcinfo, is_cnp, &decoded);
    if (!decoded.digits)
        PG_RETURN_NULL();
    PG_RETURN_INT16((int16)decoded.registry_number);
}

/* One record with every key `cnp decode --format json` writes but the
 * line: the composite type cnp_decoded of the extension's script. */
static Datum decode(FunctionCallInfo fcinfo, bool is_cnp)
{
    enum { KEY_CNP, KEY_VALID, KEY_REASON, KEY_SEX, KEY_SEX_TEXT, KEY_BIRTH_DATE, KEY_YEAR, KEY_MONTH, KEY_MONTH_NAME, KEY_DAY,
           KEY_COUNTY_CODE, KEY_COUNTY, KEY_REGISTRY_NUMBER, KEY_CONTROL_DIGIT, KEY_YEAR_OF_CENTURY, KEY_FIELDS };
    TupleDesc descriptor;
    Datum values[KEY_FIELDS];
    bool nulls[KEY_FIELDS];
    char digits[CNPX_LENGTH];
    const char* given;
    size_t size;
    const char* utf8;
    size_t utf8_size;
    cnpx_decoded decoded;
    char reason[CNPX_MESSAGE_CAPACITY];
    size_t reason_length;

    if (get_call_result_type(fcinfo, NULL, &descriptor) != TYPEFUNC_COMPOSITE)
        ereport(ERROR, (errcode(ERRCODE_FEATURE_NOT_SUPPORTED),
                        errmsg("cnp_decode must be called where a record is accepted")));
    descriptor = BlessTupleDesc(descriptor);
    if (is_cnp) {
        digits_of_number(PG_GETARG_INT64(0), digits);
        given = digits;
        size = CNPX_LENGTH;
    } else {
        text* argument = PG_GETARG_TEXT_PP(0);
        given = VARDATA_ANY(argument);
        size = VARSIZE_ANY_EXHDR(argument);
    }
    utf8_size = size;
    utf8 = utf8_of(given, &utf8_size);
    if (cnpx_decode(utf8, utf8_size, &decoded) != CNPX_DONE ||
        cnpx_reason(utf8, utf8_size, reason, &reason_length) != CNPX_DONE)
        raise_out_of_memory();

    memset(nulls, true, sizeof nulls);
    memset(values, 0, sizeof values);
    values[KEY_CNP] = PointerGetDatum(cstring_to_text_with_len(given, (int)size));
    nulls[KEY_CNP] = false;
    values[KEY_VALID] = BoolGetDatum(decoded.valid);
    nulls[KEY_VALID] = false;
    if (reason_length > 0) {
        values[KEY_REASON] = PointerGetDatum(database_text(reason, reason_length, utf8 != given));
        nulls[KEY_REASON] = false;
    }
    if (decoded.has_sex) {
        values[KEY_SEX] = PointerGetDatum(cstring_to_text_with_len(&decoded.sex, 1));
        values[KEY_SEX_TEXT] = PointerGetDatum(cstring_to_text(decoded.sex_text));
        nulls[KEY_SEX] = nulls[KEY_SEX_TEXT] = false;
    }
    if (decoded.has_birth_date) {
        values[KEY_BIRTH_DATE] = DateADTGetDatum(date_of(&decoded));
        nulls[KEY_BIRTH_DATE] = false;
    }
    if (decoded.has_year) {
        values[KEY_YEAR] = Int32GetDatum(decoded.year);
        nulls[KEY_YEAR] = false;
    }
    if (decoded.has_month) {
        values[KEY_MONTH] = Int32GetDatum(decoded.month);
        values[KEY_MONTH_NAME] = PointerGetDatum(cstring_to_text(decoded.month_name));
        nulls[KEY_MONTH] = nulls[KEY_MONTH_NAME] = false;
    }
    if (decoded.has_day) {
        values[KEY_DAY] = Int32GetDatum(decoded.day);
        nulls[KEY_DAY] = false;
    }
    if (decoded.digits) {
        values[KEY_COUNTY_CODE] = Int16GetDatum((int16)decoded.county_code);
        values[KEY_REGISTRY_NUMBER] = Int16GetDatum((int16)decoded.registry_number);
        values[KEY_CONTROL_DIGIT] = Int16GetDatum((int16)decoded.control_digit);
        values[KEY_YEAR_OF_CENTURY] = Int16GetDatum((int16)decoded.year_of_century);
        nulls[KEY_COUNTY_CODE] = nulls[KEY_REGISTRY_NUMBER] = nulls[KEY_CONTROL_DIGIT] = false;
        nulls[KEY_YEAR_OF_CENTURY] = false;
    }
    if (decoded.has_county) {
        values[KEY_COUNTY] = PointerGetDatum(cstring_to_text(decoded.county));
        nulls[KEY_COUNTY] = false;
    }
    PG_RETURN_DATUM(HeapTupleGetDatum(heap_form_tuple(descriptor, values, nulls)));
}

#define DECODING_FUNCTIONS(name)                                   \
    PG_FUNCTION_INFO_V1(cnp_##name##_text);                        \
    Datum cnp_##name##_text(PG_FUNCTION_ARGS) { return name(fcinfo, false); } \
    PG_FUNCTION_INFO_V1(cnp_##name##_cnp);                         \
    Datum cnp_##name##_cnp(PG_FUNCTION_ARGS) { return name(fcinfo, true); }

DECODING_FUNCTIONS(birth_date)
DECODING_FUNCTIONS(sex)
DECODING_FUNCTIONS(county_code)
DECODING_FUNCTIONS(county)
DECODING_FUNCTIONS(registry_number)
DECODING_FUNCTIONS(decode)

/* cnp_generate(n, seed, sex, born, county, today, born_until, age_from,
 * age_to, registry, unique_cnps): n CNPs of the library's generator seeded
 * with seed, one row per call. Every argument is handed to the library as
 * the text it reads (a date as YYYY-MM-DD, a number in digits), so that it
 * refuses each as `cnp generate` does; the refusal names the arguments as
 * they were given. born, county and today take any type: a date or a text
 * such as '1990..1999', a code or a name. The generator lives in the memory
 * of the whole call and is ended when that memory is freed, also when the
 * query stops early or fails. */

typedef struct {
    void* generator;
    MemoryContextCallback end;
} generation;

enum {
    ARG_N,
    ARG_SEED,
    ARG_SEX,
    ARG_BORN,
    ARG_COUNTY,
    ARG_TODAY,
    ARG_BORN_UNTIL,
    ARG_AGE_FROM,
    ARG_AGE_TO,
    ARG_REGISTRY,
    ARG_UNIQUE,
    ARG_COUNT
};

static const char* const argument_names[ARG_COUNT] = {
    "n", "seed", "sex", "born", "county", "today", "born_until", "age_from", "age_to", "registry", "unique_cnps",
};

/* Each argument given: the text the library reads, and the argument as a
 * message shows it (quoted unless a number). */
typedef struct {
    const char* text[ARG_COUNT];
    const char* shown[ARG_COUNT];
} argument_texts;

static void end_generation(void* argument)
{
    cnpx_generator_end(((generation*)argument)->generator);
}

/* A date as YYYY-MM-DD whatever the DateStyle; infinity as its name. */
static const char* date_text(DateADT value)
{
    int year, month, day;
    if (DATE_IS_NOBEGIN(value))
        return "-infinity";
    if (DATE_IS_NOEND(value))
        return "infinity";
    j2date(value + POSTGRES_EPOCH_JDATE, &year, &month, &day);
    return psprintf("%04d-%02d-%02d", year, month, day);
}

static void read_argument(FunctionCallInfo fcinfo, int argument, argument_texts* texts)
{
    Oid type = get_fn_expr_argtype(fcinfo->flinfo, argument);
    Datum value = PG_GETARG_DATUM(argument);
    const char* text;
    if (type == DATEOID) {
        text = date_text(DatumGetDateADT(value));
    } else if (type == BOOLOID) {
        text = DatumGetBool(value) ? "true" : "false";
    } else {
        Oid output;
        bool varlena;
        getTypeOutputInfo(type, &output, &varlena);
        text = OidOutputFunctionCall(output, value);
    }
    texts->text[argument] = text;
    texts->shown[argument] = TypeCategory(type) == TYPCATEGORY_NUMERIC || type == BOOLOID
                                 ? quoted_input(text)
                                 : quote_literal_cstr(quoted_input(text));
}

static argument_texts texts_of_arguments(FunctionCallInfo fcinfo)
{
    argument_texts texts;
    memset(&texts, 0, sizeof texts);
    for (int argument = 0; argument < ARG_COUNT; ++argument) {
        if (!PG_ARGISNULL(argument))
            read_argument(fcinfo, argument, &texts);
    }
    return texts;
}

static cnpx_text option_text(const char* text)
{
    cnpx_text option = {text, text == NULL ? 0 : strlen(text)};
    return option;
}

/* born to born_until, and age_from to age_to, as one option each. */
static const char* joined(const char* first, const char* last)
{
    if (first == NULL || last == NULL)
        return first != NULL ? first : last;
    return psprintf("%s..%s", first, last);
}

static cnpx_options options_of(const argument_texts* texts, bool unique)
{
    cnpx_options options;
    memset(&options, 0, sizeof options);
    options.n = option_text(texts->text[ARG_N]);
    options.seed = option_text(texts->text[ARG_SEED]);
    options.sex = option_text(texts->text[ARG_SEX]);
    options.born = option_text(joined(texts->text[ARG_BORN], texts->text[ARG_BORN_UNTIL]));
    options.county = option_text(texts->text[ARG_COUNTY]);
    options.today = option_text(texts->text[ARG_TODAY]);
    options.age = option_text(joined(texts->text[ARG_AGE_FROM], texts->text[ARG_AGE_TO]));
    options.registry = option_text(texts->text[ARG_REGISTRY]);
    options.unique = unique;
    return options;
}

/* The arguments that make up the option the library refused, as given:
 * "age_from => 65, age_to => 18". */
static const char* refused_arguments(const argument_texts* texts, const char* option)
{
    static const struct {
        const char* option;
        int arguments[2];
    } options[] = {
        {"n", {ARG_N, -1}},           {"seed", {ARG_SEED, -1}},
        {"sex", {ARG_SEX, -1}},       {"born", {ARG_BORN, ARG_BORN_UNTIL}},
        {"county", {ARG_COUNTY, -1}}, {"today", {ARG_TODAY, -1}},
        {"age", {ARG_AGE_FROM, ARG_AGE_TO}}, {"registry", {ARG_REGISTRY, -1}},
        {"unique", {ARG_UNIQUE, -1}},
    };
    for (size_t i = 0; i < lengthof(options); ++i) {
        StringInfoData shown;
        if (strcmp(options[i].option, option) != 0)
            continue;
        initStringInfo(&shown);
        for (int j = 0; j < 2; ++j) {
            int argument = options[i].arguments[j];
            if (argument < 0 || texts->shown[argument] == NULL)
                continue;
            appendStringInfo(&shown, "%s%s => %s", shown.len > 0 ? ", " : "", argument_names[argument],
                             texts->shown[argument]);
        }
        /* A refusal of a value not given (the current date) names the option. */
        return shown.len > 0 ? shown.data : option;
    }
    return option;
}

static void start_generation(FunctionCallInfo fcinfo, FuncCallContext* call)
{
    MemoryContext caller = MemoryContextSwitchTo(call->multi_call_memory_ctx);
    generation* state = palloc0(sizeof *state);
    size_t alignment = cnpx_generator_alignment();
    cnpx_refusal refusal;
    argument_texts texts;
    cnpx_options options;
    uint64_t count = 0;
    cnpx_status started;

    if (PG_ARGISNULL(ARG_N) || PG_ARGISNULL(ARG_SEED))
        ereport(ERROR, (errcode(ERRCODE_NULL_VALUE_NOT_ALLOWED),
                        errmsg("cnp_generate: n and seed must not be NULL")));
    if (PG_ARGISNULL(ARG_BORN) && !PG_ARGISNULL(ARG_BORN_UNTIL))
        ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                        errmsg("cnp_generate: born_until needs born, the first birth date")));
    texts = texts_of_arguments(fcinfo);
    options = options_of(&texts, !PG_ARGISNULL(ARG_UNIQUE) && PG_GETARG_BOOL(ARG_UNIQUE));

    state->generator = (void*)TYPEALIGN(alignment, palloc(cnpx_generator_size() + alignment));
    started = cnpx_generator_start(state->generator, &options, &count, &refusal);
    if (started == CNPX_NO_MEMORY)
        raise_out_of_memory();
    if (started == CNPX_REFUSED)
        ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                        errmsg("cnp_generate: %s: %s", refused_arguments(&texts, refusal.option), refusal.refusal)));
    state->end.func = end_generation;
    state->end.arg = state;
    MemoryContextRegisterResetCallback(call->multi_call_memory_ctx, &state->end);
    call->max_calls = count;
    call->user_fctx = state;
    MemoryContextSwitchTo(caller);
}

PG_FUNCTION_INFO_V1(cnp_generate);
Datum cnp_generate(PG_FUNCTION_ARGS)
{
    FuncCallContext* call;
    generation* state;
    char digits[CNPX_LENGTH];

    if (SRF_IS_FIRSTCALL())
        start_generation(fcinfo, SRF_FIRSTCALL_INIT());
    call = SRF_PERCALL_SETUP();
    if (call->call_cntr >= call->max_calls)
        SRF_RETURN_DONE(call);
    state = call->user_fctx;
    if (cnpx_generator_next(state->generator, digits) != CNPX_DONE)
        raise_out_of_memory();
    SRF_RETURN_NEXT(call, Int64GetDatum(number_of_digits(digits)));
}
