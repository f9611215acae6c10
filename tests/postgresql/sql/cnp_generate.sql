-- cnp_generate: the library's generator, row by row.
\getenv data CNP_TEST_DATA
SET datestyle = ISO;

-- The sizes users start with.
SELECT n, (SELECT count(*) FROM cnp_generate(n, 1)) FROM unnest(ARRAY[0, 1, 2, 3]) AS n;

-- The same CNPs as the library's generator with the same seed, in order.
CREATE TABLE reference (n serial, cnp text);
\set file :data '/generated-42.txt'
COPY reference (cnp) FROM :'file';
SELECT count(*) AS rows, count(*) FILTER (WHERE g.c::text IS DISTINCT FROM r.cnp) AS differing
FROM (SELECT c, row_number() OVER () AS n FROM cnp_generate(1000, 42, today => '2024-06-15') AS c) AS g
FULL JOIN reference AS r USING (n);

-- Chosen birth date, sex and county, against the library with the same.
TRUNCATE reference;
\set file :data '/generated-chosen.txt'
COPY reference (cnp) FROM :'file';
SELECT count(*) AS rows, count(*) FILTER (WHERE g.c::text IS DISTINCT FROM r.cnp) AS differing
FROM (SELECT c, row_number() OVER () AS n
      FROM cnp_generate(50, 4294967295, born => '1990-05-17', sex => 'F', county => 12) AS c) AS g
FULL JOIN reference AS r ON g.n = r.n - (SELECT min(n) FROM reference) + 1;
SELECT DISTINCT cnp_birth_date(c), cnp_sex(c), cnp_county(c)
FROM cnp_generate(50, 4294967295, born => '1990-05-17', sex => 'F', county => 12) AS c;
SELECT DISTINCT cnp_sex(c) FROM cnp_generate(100, 3, sex => 'm') AS c;

-- Birth ranges, ages and the default range: every birth inside.
SELECT min(cnp_birth_date(c)), max(cnp_birth_date(c))
FROM cnp_generate(20000, 5, born => '2000-01-01', born_until => '2000-01-10') AS c;
SELECT min(cnp_birth_date(c)), max(cnp_birth_date(c))
FROM cnp_generate(20000, 5, age_from => 18, age_to => 19, today => '2024-02-29') AS c;
SELECT min(cnp_birth_date(c)), max(cnp_birth_date(c))
FROM cnp_generate(20000, 5, today => '2024-06-15') AS c;

-- Deterministic for a seed and a reference day, different across seeds.
SELECT (SELECT array_agg(c) FROM cnp_generate(100, 7, today => '2024-06-15') AS c) = (SELECT array_agg(c) FROM cnp_generate(100, 7, today => '2024-06-15') AS c)
       AS same_seed_same_rows,
       (SELECT array_agg(c) FROM cnp_generate(100, 7, today => '2024-06-15') AS c) = (SELECT array_agg(c) FROM cnp_generate(100, 8, today => '2024-06-15') AS c)
       AS other_seed_same_rows;

-- Called in the select list, rows are made one at a time: a LIMIT stops
-- the generator early (in FROM, the server makes every row first).
SELECT count(*) FROM (SELECT cnp_generate(2000000000, 1) LIMIT 5) AS first;

-- The arguments in the order SQLite's cnp_generate takes them too: n, seed,
-- sex, born, county, today, born_until, age_from, age_to, registry,
-- unique_cnps.
SELECT (SELECT array_agg(c) FROM cnp_generate(3, 7, 'F', '1990-05-17', 12, '2024-06-15', NULL, NULL, NULL, 7) AS c)
     = (SELECT array_agg(c) FROM cnp_generate(3, 7, registry => 7, county => 12, sex => 'F', born => '1990-05-17',
                                               today => '2024-06-15') AS c) AS same_rows;

-- A county by its code, as a number or a text, its name in any letter case
-- with or without diacritics, its plate letters, a sector of Bucharest.
SELECT county, array_agg(DISTINCT cnp_county_code(c)) AS codes
FROM unnest(ARRAY['12', 'Cluj', 'cluj', 'CJ', 'B', 'Sector 1', 'Bucureşti Sectorul 6', 'Bistrița-Năsăud', '70']) AS county,
     cnp_generate(20, 1, born => '1990', county => county) AS c
GROUP BY county ORDER BY county;
SELECT array_agg(DISTINCT cnp_county_code(c)) FROM cnp_generate(20, 1, born => '1990', county => 40::smallint) AS c;

-- born a range of years as text, or a date; sex in its long forms.
SELECT min(cnp_birth_date(c)), max(cnp_birth_date(c)), array_agg(DISTINCT cnp_sex(c))
FROM cnp_generate(20000, 5, born => '1990..1991', sex => 'Feminin') AS c;
SELECT DISTINCT cnp_birth_date(c) FROM cnp_generate(10, 5, born => DATE '1990-05-17' + 1) AS c;

-- unique_cnps: a table keyed by CNP is filled without a repeat, up to every
-- CNP the options allow (999 here: one day, one sex, one county), which
-- without it repeat themselves; the rows are those of
-- `cnp generate --unique` with the same seed.
CREATE TABLE keyed (id cnp PRIMARY KEY);
INSERT INTO keyed SELECT * FROM cnp_generate(100000, 42, today => '2024-06-15', unique_cnps => true);
INSERT INTO keyed SELECT * FROM cnp_generate(999, 5, sex => 'm', born => '2000-01-01', county => 12,
                                              unique_cnps => true);
SELECT count(*) FROM keyed;
TRUNCATE reference;
\set file :data '/generated-unique.txt'
COPY reference (cnp) FROM :'file';
SELECT count(*) AS rows, count(*) FILTER (WHERE g.c::text IS DISTINCT FROM r.cnp) AS differing
FROM (SELECT c, row_number() OVER () AS n
      FROM cnp_generate(999, 5, sex => 'm', born => '2000-01-01', county => 12, unique_cnps => true) AS c) AS g
FULL JOIN reference AS r ON g.n = r.n - (SELECT min(n) FROM reference) + 1;
SELECT count(DISTINCT c) < 999 AS repeats FROM cnp_generate(999, 5, sex => 'm', born => '2000-01-01', county => 12) AS c;

-- The table of refused options every surface checks (one row an option,
-- its value, the other options of the request and the refusal): each row as
-- a call, the arguments of the refused option named as given, then the
-- library's words. Rows whose values these arguments' types cannot hold (a
-- bigint past 2^63, an integer past 2^31) are left out.
CREATE TABLE refused (option text, value text, with_options text, refusal text);
\set file :data '/refused.tsv'
COPY refused FROM :'file';
CREATE FUNCTION refused_arguments(option text, value text)
RETURNS text[] LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  ages text[];
BEGIN
  IF option IN ('n', 'seed') THEN
    RETURN CASE WHEN value ~ '^-?[0-9]{1,18}$' THEN ARRAY[format('%s => %s', option, value)] END;
  ELSIF option IN ('registry') OR (option = 'county' AND value ~ '^-?[0-9]+$') THEN
    RETURN CASE WHEN value ~ '^-?[0-9]{1,9}$' THEN ARRAY[format('%s => %s', option, value)] END;
  ELSIF option = 'age' THEN
    ages := string_to_array(value, '..');
    IF NOT ages[1] ~ '^-?[0-9]{1,10}$' OR NOT coalesce(ages[2], '0') ~ '^-?[0-9]{1,10}$'
       OR ages[1]::bigint NOT BETWEEN -2147483648 AND 2147483647
       OR coalesce(ages[2], '0')::bigint NOT BETWEEN -2147483648 AND 2147483647 THEN
      RETURN NULL;
    END IF;
    RETURN ARRAY[format('age_from => %s', ages[1])] || CASE WHEN ages[2] IS NULL THEN ARRAY[]::text[]
                                                            ELSE ARRAY[format('age_to => %s', ages[2])] END;
  ELSIF option = 'unique' THEN
    RETURN ARRAY['unique_cnps => true'];
  END IF;
  RETURN ARRAY[format('%s => %L', option, value)];
END $$;
CREATE TABLE refusal_results AS
SELECT option, value, refusal,
       'cnp_generate: ' || array_to_string(named, ', ') || ': ' || refusal AS expected,
       (SELECT string_agg(a, ', ') FROM unnest(named || others) AS a) AS arguments
FROM (SELECT r.*, refused_arguments(option, value) AS named,
             (SELECT coalesce(array_agg(argument), ARRAY[]::text[])
              FROM (SELECT unnest(refused_arguments(split_part(pair, '=', 1), split_part(pair, '=', 2))) AS argument
                    FROM unnest(string_to_array(with_options, ' ')) AS pair
                    UNION ALL SELECT 'n => 1' WHERE option <> 'n' AND with_options !~ '(^| )n='
                    UNION ALL SELECT 'seed => 1' WHERE option <> 'seed') AS a) AS others
      FROM refused AS r) AS calls
WHERE named IS NOT NULL;
ALTER TABLE refusal_results ADD COLUMN got text;
DO $$
DECLARE
  call record;
BEGIN
  FOR call IN SELECT * FROM refusal_results LOOP
    BEGIN
      EXECUTE format('SELECT count(*) FROM cnp_generate(%s)', call.arguments);
      UPDATE refusal_results SET got = 'accepted' WHERE arguments = call.arguments;
    EXCEPTION WHEN invalid_parameter_value THEN
      UPDATE refusal_results SET got = SQLERRM WHERE arguments = call.arguments;
    END;
  END LOOP;
END $$;
SELECT count(*) >= 25 AS most_rows_checked, count(*) FILTER (WHERE got = expected) = count(*) AS all_alike
FROM refusal_results;
SELECT arguments, got, expected FROM refusal_results WHERE got IS DISTINCT FROM expected;

-- Refused: what no CNP can carry, and missing or out-of-range arguments.
SELECT * FROM cnp_generate(1, 1, born => '1900-02-28', county => 47);
SELECT * FROM cnp_generate(1, 1, born => '1799-12-31');
SELECT * FROM cnp_generate(1, 1, born => 'infinity'::date);
SELECT * FROM cnp_generate(1, 1, sex => 'X');
SELECT * FROM cnp_generate(-1, 1);
SELECT * FROM cnp_generate(1, -1);
SELECT * FROM cnp_generate(1, 4294967296);
SELECT * FROM cnp_generate(NULL, 1);
SELECT * FROM cnp_generate(1, 1, born_until => '2000-01-01');
SELECT * FROM cnp_generate(1, 1, born => '2000-01-10', born_until => '2000-01-01');
SELECT * FROM cnp_generate(1, 1, born => '2000-01-01', age_from => 20);
-- Ages and reference days that would overflow the date arithmetic.
SELECT * FROM cnp_generate(1, 1, age_from => -5, today => '2024-06-15');
SELECT * FROM cnp_generate(1, 1, age_from => 2147483647);
SELECT * FROM cnp_generate(1, 1, age_from => 65, age_to => 18);
SELECT * FROM cnp_generate(1, 1, today => '2024-02-30');
SELECT * FROM cnp_generate(1, 1, today => DATE '294276-12-31');
SELECT * FROM cnp_generate(1, 1, county => 'Clju');
SELECT * FROM cnp_generate(1, 1, county => repeat('x', 1000000));
