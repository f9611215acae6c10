-- cnp_is_valid and cnp_reason say what `cnp validate` says, line by line,
-- on 100,000 lines: valid CNPs, some with a digit changed, random digits,
-- and texts of the wrong length, with separators, letters and control
-- bytes.
\getenv data CNP_TEST_DATA
SET datestyle = ISO;
\set file :data '/verdicts.csv'
CREATE TEMP TABLE raw (line text, cnp text, valid text, reason text, sex text, sex_text text, birth_date text,
                       year text, month text, month_name text, day text, county_code text, county text,
                       registry_number text, control_digit text, year_of_century text);
COPY raw FROM :'file' (FORMAT csv, HEADER, FORCE_NOT_NULL (cnp));
SELECT count(*) AS lines, bool_or(valid = 'true') AS some_valid, bool_or(valid = 'false') AS some_invalid FROM raw;
-- cnp validate adds a hint of its --compact option to the library's
-- sentence where a separator is to blame; the extension has no such option.
SELECT count(*) > 0 AS some_hinted FROM raw WHERE reason LIKE '%--compact would remove%';
SELECT count(*) AS disagreements FROM raw
WHERE cnp_is_valid(cnp) IS DISTINCT FROM (valid = 'true')
   OR cnp_reason(cnp) IS DISTINCT FROM
      regexp_replace(reason, '(, which --compact would remove|; --compact would remove .*)$', '');
-- The decoding functions agree with the same program's decoding.
SELECT count(*) AS disagreements FROM raw
WHERE cnp_birth_date(cnp)::text IS DISTINCT FROM birth_date
   OR cnp_sex(cnp)::text IS DISTINCT FROM sex
   OR cnp_county_code(cnp)::text IS DISTINCT FROM county_code
   OR cnp_county(cnp) IS DISTINCT FROM county
   OR cnp_registry_number(cnp)::text IS DISTINCT FROM registry_number;
SELECT count(*) AS disagreements FROM raw, cnp_decode(raw.cnp) AS d
WHERE d.sex_text IS DISTINCT FROM raw.sex_text OR d.year::text IS DISTINCT FROM raw.year
   OR d.month::text IS DISTINCT FROM raw.month OR d.month_name IS DISTINCT FROM raw.month_name
   OR d.day::text IS DISTINCT FROM raw.day OR d.control_digit::text IS DISTINCT FROM raw.control_digit
   OR d.year_of_century::text IS DISTINCT FROM raw.year_of_century;
