/* SQLite loadable module: CNP functions for queries, CHECK constraints,
 * generated columns and expression indexes, and the table-valued function
 * cnp_generate. Every answer comes from libcnp through cnp_adapter.h.
 *
 *     .load /usr/lib/sqlite3/cnp
 *     SELECT cnp_is_valid('1800101221144');        -- 1
 *     SELECT cnp FROM cnp_generate(3, 42);
 */
#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <sqlite3ext.h>

#include "cnp_adapter.h"

SQLITE_EXTENSION_INIT1

/* The functions' answer depends on their argument alone and reveals nothing
 * of the database, so SQLite lets them into the schema. */
#define CNP_FUNCTION_FLAGS (SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS)

/* 2^53: below it in size every whole number is a REAL of its own, so a
 * whole REAL there is exactly the number that was stored. */
static const double exact_whole_limit = 9007199254740992.0;

static int is_exact_whole(double real)
{
    return real > -exact_whole_limit && real < exact_whole_limit && (double)(sqlite3_int64)real == real;
}

/* A function's argument as UTF-8 bytes. */
typedef struct {
    const char* text;
    size_t size;
    char digits[24]; /* those of a whole REAL: a sign and 16 digits */
} argument;

/* Reads the argument; false for NULL, which every function maps to NULL.
 * A number is read as its digits: an INTEGER (a CNP in a column of INTEGER
 * affinity) as SQLite writes it, a whole REAL (one of REAL affinity) as the
 * INTEGER of the same value, digit for digit; any other REAL as SQLite
 * writes it ("1800101221144.5"), which no CNP is, and cnp_reason says why. */
static int read_argument(sqlite3_value* value, argument* out)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return 0;
    if (sqlite3_value_type(value) == SQLITE_FLOAT && is_exact_whole(sqlite3_value_double(value))) {
        int written = snprintf(out->digits, sizeof out->digits, "%lld", (long long)sqlite3_value_double(value));
        out->text = out->digits;
        out->size = (size_t)written;
        return 1;
    }
    out->text = (const char*)sqlite3_value_text(value);
    out->size = (size_t)sqlite3_value_bytes(value);
    if (out->text == NULL)
        out->text = "";
    return 1;
}

/* The reason a REAL that read_argument does not read as digits is no CNP;
 * 0 for any other value. The REAL is written with the 17 digits that tell
 * it from every other. */
static size_t real_reason(sqlite3_value* value, char* reason, size_t capacity)
{
    double real;
    if (sqlite3_value_type(value) != SQLITE_FLOAT || is_exact_whole(real = sqlite3_value_double(value)))
        return 0;
    if (isfinite(real) && (real >= exact_whole_limit || real <= -exact_whole_limit))
        return (size_t)snprintf(reason, capacity,
                                "REAL %.17g is 2^53 or more in size, where a REAL does not keep every digit:"
                                " a CNP is 13 digits, best kept as TEXT", real);
    return (size_t)snprintf(reason, capacity,
                            "REAL %.17g is not a whole number: a CNP is 13 digits, best kept as TEXT", real);
}

static void cnp_is_valid_function(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    argument given;
    (void)argc;
    if (read_argument(argv[0], &given))
        sqlite3_result_int(context, cnpx_is_valid(given.text, given.size));
}

static void cnp_reason_function(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    argument given;
    char reason[CNPX_MESSAGE_CAPACITY];
    size_t length;
    (void)argc;
    if (!read_argument(argv[0], &given))
        return;
    if ((length = real_reason(argv[0], reason, sizeof reason)) != 0) {
        sqlite3_result_text(context, reason, (int)length, SQLITE_TRANSIENT);
        return;
    }
    if (cnpx_reason(given.text, given.size, reason, &length) != CNPX_DONE) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (length > 0)
        sqlite3_result_text(context, reason, (int)length, SQLITE_TRANSIENT);
}

static void cnp_compact_function(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    argument given;
    size_t kept;
    (void)argc;
    if (!read_argument(argv[0], &given))
        return;
    char* compacted = sqlite3_malloc64(given.size + 1);
    if (compacted == NULL || cnpx_compact(given.text, given.size, compacted, &kept) != CNPX_DONE) {
        sqlite3_free(compacted);
        sqlite3_result_error_nomem(context);
        return;
    }
    sqlite3_result_text64(context, compacted, kept, sqlite3_free, SQLITE_UTF8);
}

/* Decodes the argument; false (the result left NULL) for NULL, or with the
 * error set when memory ran out. */
static int decode_argument(sqlite3_context* context, sqlite3_value* value, cnpx_decoded* decoded)
{
    argument given;
    if (!read_argument(value, &given))
        return 0;
    if (cnpx_decode(given.text, given.size, decoded) != CNPX_DONE) {
        sqlite3_result_error_nomem(context);
        return 0;
    }
    return 1;
}

static void cnp_birth_date_function(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    cnpx_decoded decoded;
    char date[16];
    (void)argc;
    if (!decode_argument(context, argv[0], &decoded) || !decoded.has_birth_date)
        return;
    snprintf(date, sizeof date, "%04d-%02d-%02d", decoded.year, decoded.month, decoded.day);
    sqlite3_result_text(context, date, -1, SQLITE_TRANSIENT);
}

static void cnp_sex_function(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    cnpx_decoded decoded;
    (void)argc;
    if (decode_argument(context, argv[0], &decoded) && decoded.has_sex)
        sqlite3_result_text(context, decoded.sex == 'M' ? "M" : "F", 1, SQLITE_STATIC);
}

static void cnp_county_code_function(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    cnpx_decoded decoded;
    (void)argc;
    if (decode_argument(context, argv[0], &decoded) && decoded.digits)
        sqlite3_result_int(context, decoded.county_code);
}

static void cnp_county_function(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    cnpx_decoded decoded;
    (void)argc;
    if (decode_argument(context, argv[0], &decoded) && decoded.has_county)
        sqlite3_result_text(context, decoded.county, -1, SQLITE_TRANSIENT);
}

static void cnp_registry_number_function(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    cnpx_decoded decoded;
    (void)argc;
    if (decode_argument(context, argv[0], &decoded) && decoded.digits)
        sqlite3_result_int(context, decoded.registry_number);
}

/* cnp_generate(n, seed [, sex, born, county, today, born_until, age_from,
 * age_to, registry, unique_cnps]): n CNPs of the library's generator seeded
 * with seed, the arguments of PostgreSQL's cnp_generate in the same order;
 * the same arguments on the same reference day give the same rows. Each
 * argument is handed to the library as its text, so that it refuses each
 * as `cnp generate` does: sex 'M' or 'F' (or 'male', ...); born a date
 * YYYY-MM-DD, a year or a range '1990..1999', to born_until when given;
 * county a code or a name; today the reference day (else the local date)
 * of the ages age_from to age_to and of the default births, the 100 years
 * up to it; registry the registry number; unique_cnps (1) no CNP twice.
 * An argument left out or NULL is drawn. The arguments are hidden columns:
 * positional, or named as in WHERE county = 'Cluj', and read back as given,
 * as those of SQLite's generate_series are. */

enum {
    GENERATE_CNP,
    GENERATE_N,
    GENERATE_SEED,
    GENERATE_SEX,
    GENERATE_BORN,
    GENERATE_COUNTY,
    GENERATE_TODAY,
    GENERATE_BORN_UNTIL,
    GENERATE_AGE_FROM,
    GENERATE_AGE_TO,
    GENERATE_REGISTRY,
    GENERATE_UNIQUE,
    GENERATE_COLUMNS
};

static const char* const generate_column_names[GENERATE_COLUMNS] = {
    "cnp",    "n",          "seed",     "sex",    "born",     "county",
    "today", "born_until", "age_from", "age_to", "registry", "unique_cnps",
};

typedef struct {
    sqlite3_vtab base;
} generate_table;

typedef struct {
    sqlite3_vtab_cursor base;
    void* generator;
    sqlite3_value* arguments[GENERATE_COLUMNS];  /* as given; NULL: not given */
    sqlite3_int64 count;
    sqlite3_int64 row;  /* counted from 1; past count at the end */
    char cnp[CNPX_LENGTH];
} generate_cursor;

static int generate_connect(sqlite3* db, void* aux, int argc, const char* const* argv,
                            sqlite3_vtab** table, char** error)
{
    (void)aux;
    (void)argc;
    (void)argv;
    (void)error;
    int status = sqlite3_declare_vtab(
        db, "CREATE TABLE x(cnp TEXT, n HIDDEN, seed HIDDEN, sex HIDDEN, born HIDDEN, county HIDDEN, "
            "today HIDDEN, born_until HIDDEN, age_from HIDDEN, age_to HIDDEN, registry HIDDEN, "
            "unique_cnps HIDDEN)");
    if (status != SQLITE_OK)
        return status;
    generate_table* created = sqlite3_malloc(sizeof *created);
    if (created == NULL)
        return SQLITE_NOMEM;
    memset(created, 0, sizeof *created);
    sqlite3_vtab_config(db, SQLITE_VTAB_INNOCUOUS);
    *table = &created->base;
    return SQLITE_OK;
}

static int generate_disconnect(sqlite3_vtab* table)
{
    sqlite3_free(table);
    return SQLITE_OK;
}

/* The arguments arrive as equality constraints on the hidden columns; each
 * given one is passed to xFilter in column order, and idxNum says which. */
static int generate_best_index(sqlite3_vtab* table, sqlite3_index_info* info)
{
    int given = 0, unusable = 0;
    int slot[GENERATE_COLUMNS];
    (void)table;
    for (int i = 0; i < info->nConstraint; ++i) {
        const struct sqlite3_index_constraint* constraint = &info->aConstraint[i];
        if (constraint->iColumn <= GENERATE_CNP || constraint->op != SQLITE_INDEX_CONSTRAINT_EQ)
            continue;
        if (!constraint->usable) {
            unusable |= 1 << constraint->iColumn;
            continue;
        }
        given |= 1 << constraint->iColumn;
        slot[constraint->iColumn] = i;
    }
    /* A plan that would have to guess an argument is not a plan. */
    if (unusable & ~given)
        return SQLITE_CONSTRAINT;
    int next = 1;
    for (int column = GENERATE_N; column < GENERATE_COLUMNS; ++column) {
        if (!(given & (1 << column)))
            continue;
        info->aConstraintUsage[slot[column]].argvIndex = next++;
        info->aConstraintUsage[slot[column]].omit = 1;
    }
    info->idxNum = given;
    info->estimatedCost = 1000;
    return SQLITE_OK;
}

static int generate_open(sqlite3_vtab* table, sqlite3_vtab_cursor** cursor)
{
    (void)table;
    generate_cursor* opened = sqlite3_malloc(sizeof *opened);
    if (opened == NULL)
        return SQLITE_NOMEM;
    memset(opened, 0, sizeof *opened);
    *cursor = &opened->base;
    return SQLITE_OK;
}

static void end_generator(generate_cursor* cursor)
{
    if (cursor->generator != NULL) {
        cnpx_generator_end(cursor->generator);
        free(cursor->generator);
        cursor->generator = NULL;
    }
    for (int column = 0; column < GENERATE_COLUMNS; ++column) {
        sqlite3_value_free(cursor->arguments[column]);
        cursor->arguments[column] = NULL;
    }
}

static int generate_close(sqlite3_vtab_cursor* cursor)
{
    end_generator((generate_cursor*)cursor);
    sqlite3_free(cursor);
    return SQLITE_OK;
}

static int refuse(sqlite3_vtab_cursor* cursor, char* message)
{
    sqlite3_free(cursor->pVtab->zErrMsg);
    cursor->pVtab->zErrMsg = message == NULL ? NULL : sqlite3_mprintf("cnp_generate: %s", message);
    sqlite3_free(message);
    return cursor->pVtab->zErrMsg == NULL ? SQLITE_NOMEM : SQLITE_ERROR;
}

/* The argument's text as the library reads it; NULL when not given. */
static cnpx_text argument_option(const generate_cursor* cursor, int column)
{
    cnpx_text text = {NULL, 0};
    sqlite3_value* value = cursor->arguments[column];
    if (value != NULL) {
        text.text = (const char*)sqlite3_value_text(value);
        text.size = (size_t)sqlite3_value_bytes(value);
        if (text.text == NULL)
            text.text = "";
    }
    return text;
}

/* born to born_until, and age_from to age_to, as one option each; the
 * joined text is kept in *joined. */
static cnpx_text joined_option(const generate_cursor* cursor, int first, int last, char** joined)
{
    cnpx_text from = argument_option(cursor, first);
    cnpx_text to = argument_option(cursor, last);
    if (from.text == NULL || to.text == NULL)
        return from.text != NULL ? from : to;
    *joined = sqlite3_mprintf("%.*s..%.*s", (int)from.size, from.text, (int)to.size, to.text);
    cnpx_text text = {*joined, *joined == NULL ? 0 : strlen(*joined)};
    return text;
}

/* An argument as a message shows it: a number as it is, a text quoted, the
 * start of a long one and "...". */
static char* shown_argument(sqlite3_value* value)
{
    const int shown = 40;
    const char* text = (const char*)sqlite3_value_text(value);
    int length = sqlite3_value_bytes(value);
    int type = sqlite3_value_type(value);
    const char* more = "";
    if (text == NULL)
        text = "";
    if (length > shown) {
        length = shown;
        while (length > 0 && ((unsigned char)text[length] & 0xC0) == 0x80)
            --length;
        more = "...";
    }
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_mprintf("%.*s", length, text);
    char* cut = sqlite3_mprintf("%.*s", length, text);
    char* quoted = cut == NULL ? NULL : sqlite3_mprintf("%Q%s", cut, more);
    sqlite3_free(cut);
    return quoted;
}

/* The arguments that make up the option the library refused, as given:
 * "age_from = 65, age_to = 18". */
static char* refused_arguments(const generate_cursor* cursor, const char* option)
{
    static const struct {
        const char* option;
        int columns[2];
    } options[] = {
        {"n", {GENERATE_N, 0}},           {"seed", {GENERATE_SEED, 0}},
        {"sex", {GENERATE_SEX, 0}},       {"born", {GENERATE_BORN, GENERATE_BORN_UNTIL}},
        {"county", {GENERATE_COUNTY, 0}}, {"today", {GENERATE_TODAY, 0}},
        {"age", {GENERATE_AGE_FROM, GENERATE_AGE_TO}}, {"registry", {GENERATE_REGISTRY, 0}},
        {"unique", {GENERATE_UNIQUE, 0}},
    };
    char* names = sqlite3_mprintf("%s", "");
    for (size_t i = 0; i < sizeof options / sizeof options[0]; ++i) {
        if (strcmp(options[i].option, option) != 0)
            continue;
        for (int j = 0; j < 2 && names != NULL; ++j) {
            int column = options[i].columns[j];
            if (column == 0 || cursor->arguments[column] == NULL)
                continue;
            char* shown = shown_argument(cursor->arguments[column]);
            char* longer = shown == NULL ? NULL
                                         : sqlite3_mprintf("%s%s%s = %s", names, names[0] ? ", " : "",
                                                           generate_column_names[column], shown);
            sqlite3_free(shown);
            sqlite3_free(names);
            names = longer;
        }
    }
    /* A refusal of a value not given (the local date) names the option. */
    if (names != NULL && names[0] == '\0') {
        sqlite3_free(names);
        names = sqlite3_mprintf("%s", option);
    }
    return names;
}

/* Keeps each argument given, NULLs left out, so that the hidden columns
 * read them back. */
static int keep_arguments(generate_cursor* cursor, int given, sqlite3_value** argv)
{
    int next = 0;
    for (int column = GENERATE_N; column < GENERATE_COLUMNS; ++column) {
        if (!(given & (1 << column)))
            continue;
        sqlite3_value* value = argv[next++];
        if (sqlite3_value_type(value) == SQLITE_NULL)
            continue;
        cursor->arguments[column] = sqlite3_value_dup(value);
        if (cursor->arguments[column] == NULL)
            return SQLITE_NOMEM;
    }
    return SQLITE_OK;
}

static int generate_next(sqlite3_vtab_cursor* base)
{
    generate_cursor* cursor = (generate_cursor*)base;
    if (++cursor->row > cursor->count)
        return SQLITE_OK;
    return cnpx_generator_next(cursor->generator, cursor->cnp) == CNPX_DONE ? SQLITE_OK : SQLITE_NOMEM;
}

static int start_generator(generate_cursor* cursor)
{
    sqlite3_vtab_cursor* base = &cursor->base;
    sqlite3_value* unique = cursor->arguments[GENERATE_UNIQUE];
    if (cursor->arguments[GENERATE_N] == NULL || cursor->arguments[GENERATE_SEED] == NULL)
        return refuse(base, sqlite3_mprintf("n and seed are required: cnp_generate(n, seed [, sex, born, county, "
                                            "today, born_until, age_from, age_to, registry, unique_cnps])"));
    if (cursor->arguments[GENERATE_BORN] == NULL && cursor->arguments[GENERATE_BORN_UNTIL] != NULL)
        return refuse(base, sqlite3_mprintf("born_until needs born, the first birth date"));
    if (unique != NULL && sqlite3_value_type(unique) != SQLITE_INTEGER) {
        char* shown = shown_argument(unique);
        char* message = shown == NULL ? NULL : sqlite3_mprintf("unique_cnps = %s: expected 0 or 1 (false or true)", shown);
        sqlite3_free(shown);
        return refuse(base, message);
    }
    char* born = NULL;
    char* age = NULL;
    cnpx_options options;
    memset(&options, 0, sizeof options);
    options.n = argument_option(cursor, GENERATE_N);
    options.seed = argument_option(cursor, GENERATE_SEED);
    options.sex = argument_option(cursor, GENERATE_SEX);
    options.born = joined_option(cursor, GENERATE_BORN, GENERATE_BORN_UNTIL, &born);
    options.county = argument_option(cursor, GENERATE_COUNTY);
    options.today = argument_option(cursor, GENERATE_TODAY);
    options.age = joined_option(cursor, GENERATE_AGE_FROM, GENERATE_AGE_TO, &age);
    options.registry = argument_option(cursor, GENERATE_REGISTRY);
    options.unique = unique != NULL && sqlite3_value_int64(unique) != 0;
    size_t alignment = cnpx_generator_alignment();
    size_t size = (cnpx_generator_size() + alignment - 1) / alignment * alignment;
    void* place = aligned_alloc(alignment, size);
    cnpx_refusal refusal;
    uint64_t count = 0;
    cnpx_status started = place == NULL ? CNPX_NO_MEMORY : cnpx_generator_start(place, &options, &count, &refusal);
    sqlite3_free(born);
    sqlite3_free(age);
    if (started != CNPX_DONE) {
        free(place);
        if (started == CNPX_NO_MEMORY)
            return SQLITE_NOMEM;
        char* names = refused_arguments(cursor, refusal.option);
        int status = refuse(base, names == NULL ? NULL : sqlite3_mprintf("%s: %s", names, refusal.refusal));
        sqlite3_free(names);
        return status;
    }
    cursor->generator = place;
    cursor->count = count > (uint64_t)INT64_MAX ? INT64_MAX : (sqlite3_int64)count;
    return SQLITE_OK;
}

static int generate_filter(sqlite3_vtab_cursor* base, int given, const char* plan, int argc,
                           sqlite3_value** argv)
{
    generate_cursor* cursor = (generate_cursor*)base;
    (void)plan;
    (void)argc;
    end_generator(cursor);
    cursor->row = 0;
    cursor->count = 0;
    int status = keep_arguments(cursor, given, argv);
    if (status == SQLITE_OK)
        status = start_generator(cursor);
    return status == SQLITE_OK ? generate_next(base) : status;
}

static int generate_eof(sqlite3_vtab_cursor* base)
{
    const generate_cursor* cursor = (const generate_cursor*)base;
    return cursor->row > cursor->count;
}

static int generate_column(sqlite3_vtab_cursor* base, sqlite3_context* context, int column)
{
    generate_cursor* cursor = (generate_cursor*)base;
    if (column == GENERATE_CNP)
        sqlite3_result_text(context, cursor->cnp, CNPX_LENGTH, SQLITE_TRANSIENT);
    else if (cursor->arguments[column] != NULL)
        sqlite3_result_value(context, cursor->arguments[column]);
    return SQLITE_OK;
}

static int generate_rowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid)
{
    *rowid = ((generate_cursor*)base)->row;
    return SQLITE_OK;
}

static sqlite3_module generate_module = {
    .iVersion = 0,
    .xCreate = NULL, /* eponymous only: used as a function, never created */
    .xConnect = generate_connect,
    .xBestIndex = generate_best_index,
    .xDisconnect = generate_disconnect,
    .xDestroy = generate_disconnect,
    .xOpen = generate_open,
    .xClose = generate_close,
    .xFilter = generate_filter,
    .xNext = generate_next,
    .xEof = generate_eof,
    .xColumn = generate_column,
    .xRowid = generate_rowid,
};

typedef void (*scalar_function)(sqlite3_context*, int, sqlite3_value**);

static const struct {
    const char* name;
    scalar_function function;
} scalar_functions[] = {
    {"cnp_is_valid", cnp_is_valid_function},
    {"cnp_reason", cnp_reason_function},
    {"cnp_compact", cnp_compact_function},
    {"cnp_birth_date", cnp_birth_date_function},
    {"cnp_sex", cnp_sex_function},
    {"cnp_county_code", cnp_county_code_function},
    {"cnp_county", cnp_county_function},
    {"cnp_registry_number", cnp_registry_number_function},
};

/* The one symbol the module shows: SQLite derives its name from the file
 * name cnp.so. */
__attribute__((visibility("default"))) int sqlite3_cnp_init(sqlite3* db, char** error, const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    (void)error;
    for (size_t i = 0; i < sizeof scalar_functions / sizeof scalar_functions[0]; ++i) {
        int status = sqlite3_create_function(db, scalar_functions[i].name, 1, CNP_FUNCTION_FLAGS, NULL,
                                             scalar_functions[i].function, NULL, NULL);
        if (status != SQLITE_OK)
            return status;
    }
    return sqlite3_create_module(db, "cnp_generate", &generate_module, NULL);
}
