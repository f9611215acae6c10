-- The type cnp and the CNP functions, from libcnp.
\echo Use "CREATE EXTENSION cnp" to load this file. \quit

-- A valid CNP, kept as its 13 digits read as one eight-byte number. Its
-- input removes spaces, tabs and dashes, then refuses an invalid CNP with
-- the rule it breaks (SQLSTATE 22P02).
CREATE TYPE cnp;

CREATE FUNCTION cnp_in(cstring) RETURNS cnp
  AS 'MODULE_PATHNAME' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnp_out(cnp) RETURNS cstring
  AS 'MODULE_PATHNAME' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnp_recv(internal) RETURNS cnp
  AS 'MODULE_PATHNAME' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnp_send(cnp) RETURNS bytea
  AS 'MODULE_PATHNAME' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE TYPE cnp (
  INPUT = cnp_in,
  OUTPUT = cnp_out,
  RECEIVE = cnp_recv,
  SEND = cnp_send,
  INTERNALLENGTH = 8,
  PASSEDBYVALUE,
  ALIGNMENT = double,
  STORAGE = plain,
  CATEGORY = 'S'
);
COMMENT ON TYPE cnp IS 'a valid Romanian personal numeric code (CNP)';

CREATE CAST (text AS cnp) WITH INOUT AS ASSIGNMENT;
CREATE CAST (cnp AS text) WITH INOUT AS ASSIGNMENT;

-- Comparison: the numbers order as the digits do, so the server's own
-- eight-byte integer functions compare, sort and hash the type.
CREATE FUNCTION cnp_eq(cnp, cnp) RETURNS boolean
  AS 'int8eq' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION cnp_ne(cnp, cnp) RETURNS boolean
  AS 'int8ne' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION cnp_lt(cnp, cnp) RETURNS boolean
  AS 'int8lt' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION cnp_le(cnp, cnp) RETURNS boolean
  AS 'int8le' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION cnp_gt(cnp, cnp) RETURNS boolean
  AS 'int8gt' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION cnp_ge(cnp, cnp) RETURNS boolean
  AS 'int8ge' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION cnp_cmp(cnp, cnp) RETURNS integer
  AS 'btint8cmp' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION cnp_sortsupport(internal) RETURNS void
  AS 'btint8sortsupport' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnp_hash(cnp) RETURNS integer
  AS 'hashint8' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION cnp_hash_extended(cnp, bigint) RETURNS bigint
  AS 'hashint8extended' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;

CREATE OPERATOR = (
  LEFTARG = cnp, RIGHTARG = cnp, FUNCTION = cnp_eq,
  COMMUTATOR = =, NEGATOR = <>, RESTRICT = eqsel, JOIN = eqjoinsel,
  HASHES, MERGES
);
CREATE OPERATOR <> (
  LEFTARG = cnp, RIGHTARG = cnp, FUNCTION = cnp_ne,
  COMMUTATOR = <>, NEGATOR = =, RESTRICT = neqsel, JOIN = neqjoinsel
);
CREATE OPERATOR < (
  LEFTARG = cnp, RIGHTARG = cnp, FUNCTION = cnp_lt,
  COMMUTATOR = >, NEGATOR = >=, RESTRICT = scalarltsel, JOIN = scalarltjoinsel
);
CREATE OPERATOR <= (
  LEFTARG = cnp, RIGHTARG = cnp, FUNCTION = cnp_le,
  COMMUTATOR = >=, NEGATOR = >, RESTRICT = scalarlesel, JOIN = scalarlejoinsel
);
CREATE OPERATOR > (
  LEFTARG = cnp, RIGHTARG = cnp, FUNCTION = cnp_gt,
  COMMUTATOR = <, NEGATOR = <=, RESTRICT = scalargtsel, JOIN = scalargtjoinsel
);
CREATE OPERATOR >= (
  LEFTARG = cnp, RIGHTARG = cnp, FUNCTION = cnp_ge,
  COMMUTATOR = <=, NEGATOR = <, RESTRICT = scalargesel, JOIN = scalargejoinsel
);

CREATE OPERATOR CLASS cnp_ops DEFAULT FOR TYPE cnp USING btree AS
  OPERATOR 1 <,
  OPERATOR 2 <=,
  OPERATOR 3 =,
  OPERATOR 4 >=,
  OPERATOR 5 >,
  FUNCTION 1 cnp_cmp(cnp, cnp),
  FUNCTION 2 cnp_sortsupport(internal),
  FUNCTION 4 btequalimage(oid);

CREATE OPERATOR CLASS cnp_ops DEFAULT FOR TYPE cnp USING hash AS
  OPERATOR 1 =,
  FUNCTION 1 cnp_hash(cnp),
  FUNCTION 2 cnp_hash_extended(cnp, bigint);

-- Judging text, never raising: how a query filters a dirty column. The
-- text is judged as given; cnp_compact removes spaces, tabs and dashes
-- first where they are to be forgiven.
CREATE FUNCTION cnp_is_valid(text) RETURNS boolean
  AS 'MODULE_PATHNAME', 'cnp_is_valid_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnp_reason(text) RETURNS text
  AS 'MODULE_PATHNAME', 'cnp_reason_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnp_compact(text) RETURNS text
  AS 'MODULE_PATHNAME', 'cnp_compact_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- Decoding, of a cnp or of text: NULL where the text is not 13 digits or
-- the field cannot be read.
CREATE FUNCTION cnp_birth_date(text) RETURNS date
  AS 'MODULE_PATHNAME', 'cnp_birth_date_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnp_birth_date(cnp) RETURNS date
  AS 'MODULE_PATHNAME', 'cnp_birth_date_cnp' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnp_sex(text) RETURNS character
  AS 'MODULE_PATHNAME', 'cnp_sex_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnp_sex(cnp) RETURNS character
  AS 'MODULE_PATHNAME', 'cnp_sex_cnp' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnp_county_code(text) RETURNS smallint
  AS 'MODULE_PATHNAME', 'cnp_county_code_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnp_county_code(cnp) RETURNS smallint
  AS 'MODULE_PATHNAME', 'cnp_county_code_cnp' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnp_county(text) RETURNS text
  AS 'MODULE_PATHNAME', 'cnp_county_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnp_county(cnp) RETURNS text
  AS 'MODULE_PATHNAME', 'cnp_county_cnp' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnp_registry_number(text) RETURNS smallint
  AS 'MODULE_PATHNAME', 'cnp_registry_number_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnp_registry_number(cnp) RETURNS smallint
  AS 'MODULE_PATHNAME', 'cnp_registry_number_cnp' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- Every key of `cnp decode --format json` but the line number.
CREATE TYPE cnp_decoded AS (
  cnp text,
  valid boolean,
  reason text,
  sex character,
  sex_text text,
  birth_date date,
  year integer,
  month integer,
  month_name text,
  day integer,
  county_code smallint,
  county text,
  registry_number smallint,
  control_digit smallint,
  year_of_century smallint
);
CREATE FUNCTION cnp_decode(text) RETURNS cnp_decoded
  AS 'MODULE_PATHNAME', 'cnp_decode_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION cnp_decode(cnp) RETURNS cnp_decoded
  AS 'MODULE_PATHNAME', 'cnp_decode_cnp' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- Test data: n valid CNPs from the library's generator; the same arguments
-- on the same reference day give the same rows. The options of
-- `cnp generate`, refused in the same words: sex ('M', 'F', 'male',
-- 'female', ...); born a date, a year or a range '1990..1999', to
-- born_until when given; county a code or a name ('Cluj', 'CJ', 'Sector 1');
-- today the reference day (else the current date) of the ages age_from to
-- age_to and of the default births, the 100 years up to it; registry the
-- registry number; unique_cnps no CNP twice. What is left NULL is drawn.
-- STABLE: without today, the rows follow the date.
CREATE FUNCTION cnp_generate(n bigint, seed bigint, sex text DEFAULT NULL, born "any" DEFAULT NULL,
                             county "any" DEFAULT NULL, today "any" DEFAULT NULL,
                             born_until "any" DEFAULT NULL, age_from integer DEFAULT NULL,
                             age_to integer DEFAULT NULL, registry integer DEFAULT NULL,
                             unique_cnps boolean DEFAULT false)
  RETURNS SETOF cnp
  AS 'MODULE_PATHNAME', 'cnp_generate' LANGUAGE C STABLE PARALLEL SAFE ROWS 1000;
