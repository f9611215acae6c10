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

-- Refused: what no CNP can carry, and missing or out-of-range arguments.
SELECT * FROM cnp_generate(1, 1, born => '1900-02-28', county => 47);
SELECT * FROM cnp_generate(1, 1, born => '1799-12-31');
SELECT * FROM cnp_generate(1, 1, born => 'infinity');
SELECT * FROM cnp_generate(1, 1, sex => 'X');
SELECT * FROM cnp_generate(-1, 1);
SELECT * FROM cnp_generate(1, -1);
SELECT * FROM cnp_generate(1, 4294967296);
SELECT * FROM cnp_generate(NULL, 1);
SELECT * FROM cnp_generate(1, 1, born_until => '2000-01-01');
SELECT * FROM cnp_generate(1, 1, born => '2000-01-10', born_until => '2000-01-01');
SELECT * FROM cnp_generate(1, 1, born => '2000-01-01', age_from => 20);
