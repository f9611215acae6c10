/* The database extensions' one way into libcnp: a C interface over the
 * library's public C++ API, so that the extensions themselves are plain C.
 * PostgreSQL leaves a function by longjmp when it raises an error, which
 * would skip C++ destructors; here no C++ object outlives a call and no
 * exception leaves one. */
#ifndef CNP_ADAPTER_H
#define CNP_ADAPTER_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CNPX_LENGTH 13
/* Room a reason or a generator's error needs at most, its end included. */
#define CNPX_MESSAGE_CAPACITY 512

/* How a call that may allocate ended. */
typedef enum {
    CNPX_DONE,       /* the result is written */
    CNPX_REFUSED,    /* the input is refused: the message says why */
    CNPX_NO_MEMORY,  /* the library could not allocate */
} cnpx_status;

/* The text judged as given: 13 ASCII digits, a first digit 1 to 9, a birth
 * date that exists and a matching control digit. */
bool cnpx_is_valid(const char* text, size_t size);

/* Writes why the text, judged as given, is not a valid CNP ("control digit
 * is 5, expected 4") to out, which holds CNPX_MESSAGE_CAPACITY bytes, and
 * its length to length, 0 for a valid text: CNPX_DONE. */
cnpx_status cnpx_reason(const char* text, size_t size, char* out, size_t* length);

/* Writes the text without its separators (spaces, tabs, dashes) to out,
 * which holds `size` bytes, and its length to out_size: CNPX_DONE. */
cnpx_status cnpx_compact(const char* text, size_t size, char* out, size_t* out_size);

/* A text as people type it into a CNP column: compacted, then judged. On
 * success writes the 13 digits to digits: CNPX_DONE; for an invalid text
 * writes the reason the compacted text fails, a character counted in the
 * text as given, to reason (CNPX_MESSAGE_CAPACITY bytes, ended by a zero
 * byte): CNPX_REFUSED. */
cnpx_status cnpx_parse(const char* text, size_t size, char* digits, char* reason);

/* What a text says, as `cnp decode --format json` writes it. Only a text of
 * 13 ASCII digits is decoded: for any other text `digits` is false and
 * nothing from has_sex on is set. */
typedef struct {
    bool valid;
    bool digits;
    bool has_sex;            /* not for a first digit 0 or 9 */
    char sex;                /* 'M' or 'F' */
    const char* sex_text;    /* "Masculin" or "Feminin" */
    bool has_year;           /* the first digit carries a century */
    int year;
    bool has_month;          /* 1 to 12 */
    int month;
    const char* month_name;  /* Romanian */
    bool has_day;            /* 1 to 31 */
    int day;
    bool has_birth_date;     /* a century, and a date that exists */
    int county_code;
    bool has_county;         /* the code has a name */
    char county[64];
    int registry_number;
    int control_digit;
    int year_of_century;     /* YY, also without a century */
} cnpx_decoded;

cnpx_status cnpx_decode(const char* text, size_t size, cnpx_decoded* out);

/* The generator's options as the texts the library reads
 * (cnp/generator_options.h), the same that `cnp generate` and the Python
 * module pass on; a text left NULL is not given, and what is not given is
 * drawn, births over the 100 years up to the reference day by default. */
typedef struct {
    const char* text;
    size_t size;
} cnpx_text;

typedef struct {
    cnpx_text n;         /* how many CNPs */
    cnpx_text seed;
    cnpx_text sex;       /* m, f, male, female, masculin, feminin */
    cnpx_text born;      /* YYYY-MM-DD, YYYY or FROM..TO of those */
    cnpx_text county;    /* a name, a plate abbreviation, a sector, a code */
    cnpx_text today;     /* the reference day YYYY-MM-DD; else the local date */
    cnpx_text age;       /* A or A..B */
    cnpx_text registry;  /* 1 to 999 */
    bool unique;         /* no CNP twice */
} cnpx_options;

/* An option the library refused: its plain name ("n", "seed", "sex",
 * "born", "county", "today", "age", "registry" or "unique") and the
 * library's words, which every surface writes after naming the option its
 * own way. Both end with a zero byte. */
typedef struct {
    char option[16];
    char refusal[CNPX_MESSAGE_CAPACITY];
} cnpx_refusal;

/* A generator lives in memory its caller owns (so that PostgreSQL can keep
 * it in a memory context): cnpx_generator_size bytes, aligned to
 * cnpx_generator_alignment. Started with options the library refuses, or
 * with more CNPs than unique can give or the memory can hold, it fills
 * refusal: CNPX_REFUSED, and needs no end. Once started (CNPX_DONE) it is
 * ready for *count CNPs (option n), and cnpx_generator_end is called when
 * it is done with. */
size_t cnpx_generator_size(void);
size_t cnpx_generator_alignment(void);
cnpx_status cnpx_generator_start(void* place, const cnpx_options* options, uint64_t* count,
                                 cnpx_refusal* refusal);
void cnpx_generator_end(void* place);

/* Writes the next CNP's 13 digits to out: CNPX_DONE. */
cnpx_status cnpx_generator_next(void* place, char* out);

#ifdef __cplusplus
}
#endif

#endif
